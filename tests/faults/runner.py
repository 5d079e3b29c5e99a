"""Running a program under strace, in a pseudo-terminal of its own, with a
fault injected at one system call: keys typed as the screens ask for them,
its end waited for with a deadline, and everything it left noted (exit
status, terminal modes, what it sent to the terminal, the trace).
"""

import dataclasses
import fcntl
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import termios
import time

# The terminal switches for mouse reporting, as the editor sends them.
MOUSE_ON = b"\x1b[?1002h"
MOUSE_OFF = b"\x1b[?1002l"

# Calls that are never tampered with: they cannot fail, or they are the end.
# brk never fails with an error number either (the kernel answers with the
# old break, which the C library takes for a failure); an injected one
# corrupts the C library's own idea of the heap.
UNTOUCHABLE = {"exit_group", "exit", "rt_sigreturn", "restart_syscall", "brk"}

TRACE_CALL = re.compile(r"^([a-z_0-9]+)\(")
INJECTED_SIGNAL = re.compile(r"^--- (SIG[A-Z0-9]+) \{si_signo=\1, si_code=SI_KERNEL")


@dataclasses.dataclass(frozen=True)
class Fault:
    """An error number the call gives instead of running, and/or a signal
    delivered when it returns."""

    error: str = None
    signal: str = None

    @property
    def name(self):
        return "+".join(p for p in (self.error, self.signal) if p)

    @property
    def is_signal(self):
        return self.signal is not None

    @property
    def signal_number(self):
        return getattr(signal, self.signal)

    def strace_option(self, call, occurrence):
        parts = [f"error={self.error}"] if self.error else []
        parts += [f"signal={self.signal}"] if self.signal else []
        return f"inject={call}:{':'.join(parts)}:when={occurrence}"


FAULTS = [Fault(error=e) for e in ("EIO", "ENOSPC", "EINTR", "EACCES", "EROFS", "EDQUOT")] + \
    [Fault(signal=s) for s in ("SIGTERM", "SIGHUP")]


@dataclasses.dataclass(frozen=True)
class Injection:
    call: str
    occurrence: int   # counted over the whole run, as strace's when= counts
    line: int         # where the call stands in the trace of the run without faults
    fault: Fault
    text: str = ""    # that line

    def describe(self):
        return f"{self.call}#{self.occurrence} {self.fault.name}"


@dataclasses.dataclass
class Step:
    """Wait until the terminal shows `expect` (any new output when empty),
    then type `send`, or send the signal `kill` to the program."""

    expect: bytes
    send: bytes = b""
    kill: int = None


@dataclasses.dataclass
class Run:
    status: int = 0            # as waitpid gives it
    stuck: bool = False        # the deadline passed: killed
    modes_before: list = None
    modes_after: list = None
    screen: bytes = b""        # everything sent to the terminal
    trace: list = dataclasses.field(default_factory=list)
    stdout: bytes = b""
    stderr: bytes = b""

    def exited(self, code=None):
        return not self.stuck and os.WIFEXITED(self.status) and (code is None or os.WEXITSTATUS(self.status) == code)

    def signalled(self, sig=None):
        return not self.stuck and os.WIFSIGNALED(self.status) and (sig is None or os.WTERMSIG(self.status) == sig)

    def describe(self):
        if self.stuck:
            return "stuck (killed)"
        if os.WIFSIGNALED(self.status):
            return "killed by " + signal.Signals(os.WTERMSIG(self.status)).name
        return f"exit {os.WEXITSTATUS(self.status)}"

    def mouse_left_on(self):
        return self.screen.rfind(MOUSE_ON) > self.screen.rfind(MOUSE_OFF)

    def modes_back(self):
        return self.modes_after is not None and modes_key(self.modes_after) == modes_key(self.modes_before)


def modes_key(attrs):
    iflag, oflag, cflag, lflag, _, _, cc = attrs
    return (iflag, oflag, cflag, lflag, cc[termios.VMIN], cc[termios.VTIME])


def calls_of(trace):
    """(line index, call name) of every system call in a trace."""
    out = []
    for i, line in enumerate(trace):
        m = TRACE_CALL.match(line)
        if m:
            out.append((i, m.group(1)))
    return out


def injection_points(trace, phase_start, faults=FAULTS):
    """Every call after the first trace line that matches `phase_start`
    (a compiled pattern), each with every fault."""
    start = next((i for i, line in enumerate(trace) if phase_start.search(line)), None)
    if start is None:
        raise RuntimeError(f"the trace has no line like {phase_start.pattern}")
    seen = {}
    points = []
    for i, name in calls_of(trace):
        seen[name] = seen.get(name, 0) + 1
        if i > start and name not in UNTOUCHABLE:
            for fault in faults:
                points.append(Injection(name, seen[name], i, fault, trace[i]))
    return points


def injected_line(trace, injection):
    """The index of the trace line of the tampered call, or None when the run
    never made it (it went another way before).  An injected signal shows as
    delivered by the kernel after the call, or later where the program held
    signals."""
    count = 0
    for i, line in enumerate(trace):
        m = TRACE_CALL.match(line)
        if m and m.group(1) == injection.call:
            count += 1
            if count == injection.occurrence:
                if injection.fault.error and not line.endswith("(INJECTED)"):
                    return None
                if injection.fault.signal and not any(
                        (s := INJECTED_SIGNAL.match(later)) and s.group(1) == injection.fault.signal
                        for later in trace[i:]):
                    return None
                return i
    return None


class Terminal:
    """A pseudo-terminal the harness keeps both ends of."""

    def __init__(self, columns=80, rows=25):
        self.master, self.slave = os.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        os.set_blocking(self.master, False)
        self.output = bytearray()

    def close(self):
        os.close(self.master)
        os.close(self.slave)

    def pump(self, timeout):
        r, _, _ = select.select([self.master], [], [], timeout)
        if not r:
            return False
        try:
            data = os.read(self.master, 65536)
        except (BlockingIOError, OSError):
            return False
        self.output += data
        return bool(data)

    def wait_for(self, text, since, deadline):
        while time.monotonic() < deadline:
            if text and text in self.output[since:]:
                return True
            if not text and len(self.output) > since:
                return True
            self.pump(0.02)
        return False

    def wait_quiet(self, quiet, deadline):
        while time.monotonic() < deadline:
            if not self.pump(quiet):
                return

    def type(self, data):
        os.write(self.master, data)


# The longest a screen may take to come.
STEP_WAIT = 5.0


def wait_step(term, pid, step, until):
    """(True, None) once the terminal shows the step's text; (False, status)
    when the program ended first, (False, None) when the time ran out."""
    since = len(term.output)
    while time.monotonic() < until:
        if term.wait_for(step.expect, since, min(until, time.monotonic() + 0.1)):
            return True, None
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            return False, status
    return False, None


def run(argv, workdir, rundir, env, steps=None, deadline=20.0):
    """Run `argv` (the program, behind strace and any wrapper) with `workdir`
    as its current folder, the terminal as its controlling terminal and
    standard input; standard output and error to files in `rundir`.
    `steps` drive it through the terminal."""
    term = Terminal()
    run = Run()
    run.modes_before = termios.tcgetattr(term.slave)
    out_path, err_path = os.path.join(rundir, "stdout"), os.path.join(rundir, "stderr")
    pid = os.fork()
    if pid == 0:
        try:
            os.setsid()
            fcntl.ioctl(term.slave, termios.TIOCSCTTY, 0)
            os.dup2(term.slave, 0)
            os.dup2(os.open(out_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644), 1)
            os.dup2(os.open(err_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644), 2)
            os.closerange(3, 1 << 16)
            os.chdir(workdir)
            signal.signal(signal.SIGPIPE, signal.SIG_DFL)
            os.execvpe(argv[0], argv, env)
        finally:
            os._exit(127)
    end = time.monotonic() + deadline
    status = None
    for step in steps or []:
        shown, status = wait_step(term, pid, step, min(end, time.monotonic() + STEP_WAIT))
        if not shown:
            break   # it ended, or went another way: wait for its end
        term.wait_quiet(0.01, end)
        if step.kill:
            os.killpg(pid, step.kill)
        else:
            term.type(step.send)
    while status is None:
        term.pump(0.02)
        done, st = os.waitpid(pid, os.WNOHANG)
        if done:
            status = st
        elif time.monotonic() >= end:
            run.stuck = True
            try:
                os.killpg(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            _, status = os.waitpid(pid, 0)
    while term.pump(0):
        pass
    run.status = status
    try:
        run.modes_after = termios.tcgetattr(term.slave)
    except termios.error:
        run.modes_after = None
    run.screen = bytes(term.output)
    term.close()
    with open(out_path, "rb") as f:
        run.stdout = f.read()
    with open(err_path, "rb") as f:
        run.stderr = f.read()
    trace_path = os.path.join(rundir, "trace")
    if os.path.exists(trace_path):
        with open(trace_path, errors="replace") as f:
            run.trace = f.read().splitlines()
    return run


def strace_missing():
    """Why strace cannot trace here (not installed, or tracing not allowed),
    or None."""
    if shutil.which("strace") is None:
        return "strace is not installed (Debian: apt-get install strace)"
    done = subprocess.run(["strace", "-qq", "-o", os.devnull, "true"], capture_output=True)
    if done.returncode != 0:
        return "strace cannot trace here: " + done.stderr.decode(errors="replace").strip()
    return None


def strace_argv(rundir, program_argv, injection=None, wrapper=()):
    argv = list(wrapper) + ["strace", "-qq", "-o", os.path.join(rundir, "trace")]
    if injection:
        argv += ["-e", injection.fault.strace_option(injection.call, injection.occurrence)]
    return argv + list(program_argv)
