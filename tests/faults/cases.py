#!/usr/bin/python3
"""One fault at one chosen system call, and what must come of it: the cases
behind the fault-injection sweep (sweep.py), each a way the programs once
went wrong at the edges of a save, an export or an output of mnd.

  cases.py [--build DIR] [--case NAME]...

Prints one line per case; exit status 1 when any case fails, 77 (skipped)
when strace cannot trace here, or when mnd is not built (its cases are
skipped, the editor's run), unless PLANSZOWNIK_REQUIRE_TOOLS=1, where
either is a failure.
"""

import argparse
import dataclasses
import os
import re
import shutil
import signal
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import flows as F  # noqa: E402
import runner as R  # noqa: E402
from runner import Step  # noqa: E402

SKIPPED = 77


def flow(of, **changes):
    """A flow of the sweep by name, with some fields changed."""
    base = next(f for f in F.FLOWS if f.name == of)
    return dataclasses.replace(base, **changes)


# ---- choosing the call -------------------------------------------------------
# Each takes the trace of the run without faults and gives the index of the
# line of the call to tamper with, or None when there is no such call.

def first(pattern, after=None):
    def pick(trace):
        start = 0
        if after:
            start = next((i for i, line in enumerate(trace) if re.search(after, line)), None)
            if start is None:
                return None
        return next((i for i in range(start, len(trace)) if re.search(pattern, trace[i])), None)
    return pick


def last(pattern):
    def pick(trace):
        return next((i for i in range(len(trace) - 1, -1, -1) if re.search(pattern, trace[i])), None)
    return pick


def close_of(open_pattern):
    """The close of the descriptor the first call like `open_pattern` gave."""
    def pick(trace):
        fd = fd_of(trace, open_pattern)
        start = next((i for i, line in enumerate(trace) if re.search(open_pattern, line)), None)
        if fd is None:
            return None
        return next((i for i in range(start, len(trace)) if re.match(rf"^close\({fd}\)", trace[i])), None)
    return pick


def fd_of(trace, pattern):
    """The descriptor the first call like `pattern` returned."""
    line = next((line for line in trace if re.search(pattern, line)), None)
    m = re.search(r"= (\d+)$", line or "")
    return m.group(1) if m else None


# ---- what must hold -------------------------------------------------------------
# Each takes what a case saw and gives the failures in it.

@dataclasses.dataclass
class Seen:
    flow: F.Flow
    run: R.Run          # the run with the fault
    left: dict          # the files it left
    expected: F.Expected
    dry: list           # the trace of the run without faults


def ends(*, exit=None, signalled=None):
    def check(seen):
        if exit is not None and not seen.run.exited(exit):
            return [f"ended with {seen.run.describe()}, not exit {exit}"]
        if signalled is not None and not seen.run.signalled(signalled):
            return [f"ended with {seen.run.describe()}, not by {signal.Signals(signalled).name}"]
        return []
    return check


def modes_back(seen):
    out = [] if seen.run.modes_back() else ["the terminal's modes were not given back"]
    return out + (["mouse reporting left on"] if seen.run.mouse_left_on() else [])


def says(text):
    def check(seen):
        return [] if text.encode() in seen.run.stderr else [f"standard error does not say '{text}': {seen.run.stderr!r}"]
    return check


def holds(name, which):
    """Output `name` holds its "old" or its "new" content."""
    def check(seen):
        want = F.old_contents(seen.flow)[name] if which == "old" else seen.expected.new[name]
        now = seen.left.get(f"work/{name}")
        if now == want:
            return []
        return [f"{name} is not the {which} file ({len(now) if isinstance(now, bytes) else now!r})"]
    return check


def rescued(seen):
    ok = any(v == seen.expected.rescue for k, v in seen.left.items() if F.is_rescue(k))
    return [] if ok else ["no whole rescue of the edited maze"]


def no_stray(seen):
    return [f"stray file {k}" for k in F.stray_files(seen.flow, seen.left)]


def not_in_dry_trace(pattern, what):
    def check(seen):
        hits = [line for line in seen.dry if re.search(pattern, line)]
        return [f"{what}: {hits[0]}"] if hits else []
    return check


def synced_after(open_pattern, what):
    """An fsync of the descriptor the first call like `open_pattern` opened,
    after the last write to it."""
    def check(seen):
        fd = fd_of(seen.dry, open_pattern)
        if fd is None:
            return [f"no open of {what} in the trace"]
        writes = [i for i, line in enumerate(seen.dry) if re.match(rf"^(write|pwrite64)\({fd},", line)]
        if not writes:
            return [f"no write of {what} in the trace"]
        if any(re.match(rf"^fsync\({fd}\)", line) for line in seen.dry[writes[-1]:]):
            return []
        return [f"{what} (descriptor {fd}) is never flushed to the disk"]
    return check


def folder_synced_after(pattern, what):
    """An fsync of a folder opened after the call like `pattern`."""
    def check(seen):
        idx = next((i for i, line in enumerate(seen.dry) if re.search(pattern, line)), None)
        if idx is None:
            return [f"the trace never names {what}"]
        for i in range(idx, len(seen.dry)):
            m = re.search(r"O_DIRECTORY.*= (\d+)$", seen.dry[i])
            if m and any(re.match(rf"^fsync\({m.group(1)}\)", line) for line in seen.dry[i:]):
                return []
        return [f"the folder of {what} is never flushed to the disk"]
    return check


@dataclasses.dataclass
class Case:
    name: str
    flow: F.Flow
    pick: object = None          # the call, from the trace of the run without faults
    fault: R.Fault = None
    checks: list = dataclasses.field(default_factory=list)


EIO, EINTR = R.Fault(error="EIO"), R.Fault(error="EINTR")
SIGTERM = R.Fault(signal="SIGTERM")
TTY_RESTORE = r"^ioctl\(\d+, [A-Z_ ]*(or )?TCSETSW,"
TTY_RAW = r"^ioctl\(\d+, [A-Z_ ]*(or )?TCSETSF,"
RESAVE = flow("re-save")
IN_PLACE = flow("in-place save")
BAD_COUNT_IN_PLACE = flow("rescue", name="in-place bad count", files=IN_PLACE.files, outputs=IN_PLACE.outputs)
KILL_AT_COUNT = flow("in-place save", name="in-place kill at the count",
                     steps=F.LOAD_LVL + F.DRAW_LOADED + [Step(b"Ile przeszkod", kill=signal.SIGKILL)])
NAMED = flow("named-temporary save")

CASES = [
    # The terminal always comes back.
    Case("restore retried after EINTR", RESAVE, last(TTY_RESTORE), EINTR, [ends(exit=0), modes_back]),
    Case("restore that fails is told", RESAVE, last(TTY_RESTORE), EIO,
         [ends(exit=0), says(F.MODES_NOT_BACK.decode())]),
    Case("signal at the switch to raw mode", RESAVE, first(TTY_RAW), SIGTERM,
         [ends(signalled=signal.SIGTERM), modes_back]),
    Case("signal while mouse reporting goes off", RESAVE, first(r'^write\(\d+, "\\33\[\?1006l'),
         R.Fault(error="EINTR", signal="SIGTERM"), [ends(signalled=signal.SIGTERM), modes_back, rescued]),
    Case("first write to the terminal fails", RESAVE, first(r"^write\(", after=r'"/dev/tty"'), EIO,
         [ends(exit=F.TERMINAL_LOST), modes_back]),
    # Every output whole, durable and where it belongs.
    Case("signal as the named temporary is made", NAMED, first(r'^openat\(.*\.planszownik-.*O_EXCL'), SIGTERM,
         [ends(signalled=signal.SIGTERM), no_stray, holds("lvl.mnd", "old"), rescued]),
    Case("in-place save and a bad count", BAD_COUNT_IN_PLACE, None, None,
         [ends(exit=106), holds("lvl.mnd", "old"), holds("kopia.mnd", "old"), rescued]),
    Case("in-place save killed at the count", KILL_AT_COUNT, None, None,
         [ends(signalled=signal.SIGKILL), holds("lvl.mnd", "old"), holds("kopia.mnd", "old")]),
    Case("in-place export on a full disk", flow("in-place export"),
         first(r"^(write|pwrite64)\(", after=r'"obraz\.bmp", O_WRONLY'), R.Fault(error="ENOSPC"),
         [ends(exit=101), holds("obraz.bmp", "old"), holds("kopia.bmp", "old")]),
    Case("folder flush that fails", RESAVE, last(r"^fsync\("), EIO, [ends(exit=5), rescued]),
    Case("in-place save flushed", IN_PLACE, None, None,
         [ends(exit=0), synced_after(r'"lvl\.mnd", O_WRONLY', "the level written in place")]),
    Case("rescue's folder flushed", flow("rescue"), None, None,
         [ends(exit=106), folder_synced_after(r'"ratunek\.mnd"', "the rescue")]),
    Case("mnd flushes its output", flow("mnd to-bmp"), None, None,
         [ends(exit=0), synced_after(r'^openat\(.*O_(TMPFILE|EXCL)', "the picture"),
          folder_synced_after(r'"lvl\.bmp"', "the picture")]),
    Case("mnd's folder flush that fails", flow("mnd to-bmp"), last(r"^fsync\("), EIO,
         [ends(exit=F.MND_TROUBLE), says("mnd: lvl.bmp:")]),
    Case("EINTR from fsync", RESAVE, first(r"^fsync\("), EINTR, [ends(exit=0), holds("lvl.mnd", "new")]),
    Case("EINTR from link", RESAVE, first(r"^link(at)?\("), EINTR, [ends(exit=0), holds("lvl.mnd", "new")]),
    Case("EINTR from rename", RESAVE, first(r"^rename\("), EINTR, [ends(exit=0), holds("lvl.mnd", "new")]),
    Case("close of the new file that fails", RESAVE,
         close_of(r"O_TMPFILE"), EIO, [ends(exit=5), holds("lvl.mnd", "old"), rescued]),
    Case("new file closed once", flow("save"), None, None,
         [ends(exit=0), not_in_dry_trace(r"^close\(\d+\)\s+= -1 EBADF", "a descriptor closed twice")]),
]

# Every signal that ends mnd from outside, while it writes an output: the
# output under way is dropped, the old file stays, and the end is the
# signal's own.
ENDING_SIGNALS = ["SIGHUP", "SIGINT", "SIGQUIT", "SIGTERM", "SIGUSR1", "SIGUSR2", "SIGALRM", "SIGVTALRM", "SIGPROF",
                  "SIGXCPU", "SIGPWR", "SIGIO", "SIGSTKFLT", "SIGPIPE"]
CASES += [
    Case(f"{name} while mnd writes", flow("mnd to-bmp"), first(r'^write\(\d+, "BM'), R.Fault(signal=name),
         [ends(signalled=getattr(signal, name)), no_stray, holds("lvl.bmp", "old")])
    for name in ENDING_SIGNALS
]


def unavailable(case, build):
    """Why `case` cannot run with the programs in `build`, or None: mnd is
    left out of the build where its libraries are missing."""
    if case.flow.program == "mnd" and not os.access(os.path.join(build, "mnd"), os.X_OK):
        return "mnd not built"
    return None


def run_case(case, build, base):
    flow = case.flow
    work, dry, left = F.run_flow(flow, build, base)
    failures = []
    if case.fault is None:
        result, after = dry, left
    else:
        if not dry.exited(flow.dry_status):
            return [f"the run without faults ended with {dry.describe()}"]
        index = case.pick(dry.trace)
        if index is None:
            return ["the run without faults makes no such call"]
        name = R.TRACE_CALL.match(dry.trace[index]).group(1)
        occurrence = sum(1 for i, n in R.calls_of(dry.trace) if n == name and i <= index)
        injection = R.Injection(name, occurrence, index, case.fault, dry.trace[index])
        shutil.rmtree(work, ignore_errors=True)
        work, result, after = F.run_flow(flow, build, base, injection)
        if R.injected_line(result.trace, injection) is None:
            failures.append(f"the fault at {injection.describe()} never came")
    seen = Seen(flow, result, after, F.expected_from(flow, left), dry.trace)
    for check in case.checks:
        failures += check(seen)
    shutil.rmtree(work, ignore_errors=True)
    return failures


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(F.ROOT, "build"))
    ap.add_argument("--case", action="append", help="only the cases whose name holds this")
    args = ap.parse_args()
    required = os.environ.get("PLANSZOWNIK_REQUIRE_TOOLS") == "1"
    missing = R.strace_missing()
    if missing:
        if required:
            print(f"FAILED: {missing} (PLANSZOWNIK_REQUIRE_TOOLS=1)")
            return 1
        print(f"SKIPPED: {missing}")
        return SKIPPED
    build = os.path.abspath(args.build)
    base = tempfile.mkdtemp(prefix="planszownik-fault-cases-")
    failed, skipped = 0, set()
    try:
        for case in CASES:
            if args.case and not any(c in case.name for c in args.case):
                continue
            why = unavailable(case, build)
            if why and not required:
                print(f"skipped {case.name} ({why})")
                skipped.add(why)
                continue
            failures = [f"{why} (PLANSZOWNIK_REQUIRE_TOOLS=1)"] if why else run_case(case, build, base)
            print(("FAILED " if failures else "ok     ") + case.name + "".join(f"\n         {f}" for f in failures))
            failed += bool(failures)
    finally:
        shutil.rmtree(base, ignore_errors=True)
    if failed:
        return 1
    if skipped:
        print("SKIPPED: some cases: " + ", ".join(sorted(skipped)))
        return SKIPPED
    return 0


if __name__ == "__main__":
    sys.exit(main())
