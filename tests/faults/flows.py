"""The jobs faults are injected into, and what must hold after each run.

A flow sets up a folder, drives one job of the editor (through its screens)
or one run of mnd, and names the outputs the job writes.  The run without
faults gives the new content of every output; a run with a fault must leave
each output with its old content or the new one, whole.
"""

import dataclasses
import os
import re
import shutil
import tempfile

import runner as R
from runner import Step

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DATA = os.path.join(ROOT, "data")

TERMINAL_LOST = 129        # the editor's exit status when its terminal goes away
MND_TROUBLE = 2            # mnd: a file that could not be read or written

# The editor's run-time error numbers for the error numbers injected (the
# platform's own number where the program has none of its own).
EDITOR_NUMBERS = {"EIO": 5, "ENOSPC": 101, "EDQUOT": 101, "EACCES": 5, "EROFS": 5}

# Calls by which an output reaches the disk or its name: a failure of one of
# them (EINTR aside, which is retried) must never end in success.
DURABILITY_CALLS = {"fsync", "fdatasync", "rename", "renameat", "renameat2", "link", "linkat", "fallocate",
                    "ftruncate", "pwrite64"}

# What the editor says on standard error when it cannot set the modes back.
MODES_NOT_BACK = b"nie udalo sie przywrocic ustawien terminala"

RESCUE = re.compile(r"^ratune(k|k[1-9]|[1-9][0-9])\.mnd$")


def is_rescue(key):
    """A file left ("work/NAME", as files_left names them) is a rescue file."""
    return RESCUE.match(key.split("/", 1)[1]) is not None


def level(cell, count):
    return b"MNDLEVEL" + bytes([cell]) * 1482 + bytes([count])


OLD_LEVEL = level(1, 4)                      # all walls, count 4
OLD_PICTURE = b"stary obraz " * 100          # what stood under the picture's name


@dataclasses.dataclass
class Flow:
    name: str
    program: str                    # "editor" or "mnd"
    files: dict                     # name -> bytes, or ("link", to) / ("hardlink", to) / ("data", path)
    phase: str                      # faults go into every call after the first trace line like this
    outputs: list                   # the names the job writes (every name of a file with several)
    steps: list = None              # the editor's screens and keys
    args: list = None               # mnd's command line
    saved_level: str = None         # the editor: the output that holds the edited maze once saved
    edits: bool = False             # the editor: a maze is being edited (a rescue is owed)
    dry_status: int = 0             # the exit status of the run without faults
    without_unnamed_files: bool = False


# The screens of the editor and the keys typed at each.
TITLE = [Step(b"", b" ")]
NEW_MAZE = TITLE + [Step(b"M E N U", b"1")]
LOAD_LVL = TITLE + [Step(b"M E N U", b"2"), Step(b">>", b"lvl\r")]
# A wall at (2,3) and one at (3,3) on a new maze; two empty cells on a loaded
# one.  Each placing goes with a move, as the cell under the cursor shows the
# cursor, not what was placed.  The terminal is sent only what changes, so a
# step waits for any output.
PLACE_TWICE = [Step(b"", b"\r\x1b[C"), Step(b"", b"\x1b")]
DRAW_NEW = [Step(b"Zmiana obiektu", b"\r\x1b[C")] + PLACE_TWICE
DRAW_LOADED = [Step(b"Zmiana obiektu", b"2"), Step(b"", b"\r\x1b[C")] + PLACE_TWICE
COUNT = [Step(b"Ile przeszkod", b"7\r")]
ESC_READ = r'^read\(\d+, "\\33", \d+\)'

LOADED = {"lvl.mnd": OLD_LEVEL}
EXPORT_FILES = {"lvl.mnd": OLD_LEVEL, "planszow.dat": ("data", "planszow.dat"), "obraz.bmp": OLD_PICTURE}
EXPORT_STEPS = TITLE + [Step(b"M E N U", b"4"), Step(b"MND >>", b"lvl.mnd\r"), Step(b"BMP >>", b"obraz.bmp\r")]
EXPORT_PHASE = r'^read\(\d+, "obraz\.bmp\\r"'

FLOWS = [
    Flow("save", "editor", {}, ESC_READ, ["plan.mnd"], edits=True, saved_level="plan.mnd",
         steps=NEW_MAZE + DRAW_NEW + [Step(b"Pod jaka", b"plan\r"),
                                      Step(b"Ile przeszkod", b"7\r")]),
    Flow("re-save", "editor", LOADED, ESC_READ, ["lvl.mnd"], edits=True, saved_level="lvl.mnd",
         steps=LOAD_LVL + DRAW_LOADED + COUNT),
    Flow("in-place save", "editor", {**LOADED, "kopia.mnd": ("hardlink", "lvl.mnd")}, ESC_READ,
         ["lvl.mnd", "kopia.mnd"], edits=True, saved_level="lvl.mnd", steps=LOAD_LVL + DRAW_LOADED + COUNT),
    Flow("named-temporary save", "editor", LOADED, ESC_READ, ["lvl.mnd"], edits=True, saved_level="lvl.mnd",
         steps=LOAD_LVL + DRAW_LOADED + COUNT, without_unnamed_files=True),
    Flow("rescue", "editor", LOADED, r'^read\(\d+, "12abc\\r"', ["lvl.mnd"], edits=True, dry_status=106,
         steps=LOAD_LVL + DRAW_LOADED + [Step(b"Ile przeszkod", b"12abc\r")]),
    Flow("export", "editor", EXPORT_FILES, EXPORT_PHASE, ["obraz.bmp"], steps=EXPORT_STEPS),
    Flow("in-place export", "editor", {**EXPORT_FILES, "kopia.bmp": ("hardlink", "obraz.bmp")}, EXPORT_PHASE,
         ["obraz.bmp", "kopia.bmp"], steps=EXPORT_STEPS),
    Flow("mnd to-bmp", "mnd", {"lvl.mnd": OLD_LEVEL, "lvl.bmp": OLD_PICTURE}, r'AT_FDCWD, "lvl\.bmp"', ["lvl.bmp"],
         args=["to-bmp", "lvl.mnd"]),
    Flow("mnd from-bmp", "mnd", {"obraz.bmp": ("data", "PROBKI/wzor2.bmp"), "nowy.mnd": ("link", "cel.mnd"),
                                 "cel.mnd": OLD_LEVEL},
         r'AT_FDCWD, "nowy\.mnd"', ["cel.mnd"], args=["from-bmp", "--count", "3", "--output", "nowy.mnd", "obraz.bmp"]),
    Flow("mnd png in place", "mnd", {"lvl.mnd": OLD_LEVEL, "lvl.png": OLD_PICTURE,
                                     "kopia.png": ("hardlink", "lvl.png")},
         r'AT_FDCWD, "lvl\.png"', ["lvl.png", "kopia.png"], args=["png", "lvl.mnd"]),
]


def set_up(flow, work):
    """The flow's files in `work`, and the home and temporary folders beside it."""
    for sub in ("work", "home", "tmp"):
        os.makedirs(os.path.join(work, sub), exist_ok=True)
    folder = os.path.join(work, "work")
    for name, content in flow.files.items():
        path = os.path.join(folder, name)
        if isinstance(content, bytes):
            with open(path, "wb") as f:
                f.write(content)
        elif content[0] == "data":
            shutil.copyfile(os.path.join(DATA, content[1]), path)
    for name, content in flow.files.items():
        if isinstance(content, tuple) and content[0] == "link":
            os.symlink(content[1], os.path.join(folder, name))
        elif isinstance(content, tuple) and content[0] == "hardlink":
            os.link(os.path.join(folder, content[1]), os.path.join(folder, name))


def environment(work):
    env = {k: v for k, v in os.environ.items() if k not in ("LC_ALL", "HOME", "TMPDIR", "LANG")}
    env.update({"LC_ALL": "C.UTF-8", "TERM": "xterm-256color", "HOME": os.path.join(work, "home"),
                "TMPDIR": os.path.join(work, "tmp")})
    return env


def files_left(work):
    """Every file in the work, home and temporary folders: {relative name: bytes}."""
    out = {}
    for sub in ("work", "home", "tmp"):
        folder = os.path.join(work, sub)
        for name in sorted(os.listdir(folder)):
            path = os.path.join(folder, name)
            if os.path.islink(path):
                out[f"{sub}/{name}"] = ("link", os.readlink(path))
            elif os.path.isfile(path):
                with open(path, "rb") as f:
                    out[f"{sub}/{name}"] = f.read()
            else:
                out[f"{sub}/{name}"] = ("other",)
    return out


def old_contents(flow):
    """The content of each output before the job: bytes, or None."""
    out = {}
    for name in flow.outputs:
        content = flow.files.get(name)
        while isinstance(content, tuple) and content[0] in ("link", "hardlink"):
            content = flow.files.get(content[1])
        out[name] = content if isinstance(content, bytes) else None
    return out


@dataclasses.dataclass
class Expected:
    """What the run without faults gave."""

    new: dict          # output -> its new content
    rescue: bytes      # what a rescue must hold (None when no maze is edited)


def expected_from(flow, left):
    new = {name: left.get(f"work/{name}") for name in flow.outputs}
    rescue = None
    if flow.edits:
        rescues = [v for k, v in left.items() if is_rescue(k)]
        if rescues:
            rescue = rescues[0]
        elif flow.saved_level and isinstance(new.get(flow.saved_level), bytes):
            rescue = new[flow.saved_level][:-1] + b"\0"
    return Expected(new, rescue)


PROPERTIES = ["terminal modes", "old file intact", "no stray file", "rescue present and whole", "exit status"]


def allowed_status(flow, fault):
    """The ends a run with `fault` may have: (exit codes, signal)."""
    if fault.is_signal:
        return set(), fault.signal_number
    if flow.program == "mnd":
        return {0, MND_TROUBLE}, None
    codes = {flow.dry_status, TERMINAL_LOST}
    if fault.error in EDITOR_NUMBERS:
        codes.add(EDITOR_NUMBERS[fault.error])
    return codes, None


def stray_files(flow, left):
    """The files left that are neither the flow's own, nor its outputs, nor
    rescues."""
    known = set(f"work/{n}" for n in flow.files) | set(f"work/{n}" for n in flow.outputs)
    return [key for key in left if key not in known and not is_rescue(key)]


def violations(flow, expected, injection, run, left):
    """[(property, what was seen)] for one run."""
    found = []
    old = old_contents(flow)
    if flow.program == "editor":
        # The one call that gives the modes back, made to fail for good:
        # nothing can set them then, and the program must say so.
        restore_failed = injection.fault.error not in (None, "EINTR") and "TCSETS" in injection.text
        if not run.modes_back() and not (restore_failed and MODES_NOT_BACK in run.stderr):
            found.append(("terminal modes", "the terminal's modes were not given back"))
        if run.mouse_left_on():
            found.append(("terminal modes", "mouse reporting left on"))
    for name in flow.outputs:
        now = left.get(f"work/{name}")
        if now != old[name] and now != expected.new[name]:
            what = "missing" if now is None else f"{len(now)} bytes, neither old nor new" if isinstance(now, bytes) else str(now)
            found.append(("old file intact", f"{name}: {what}"))
    for name, content in flow.files.items():
        now = left.get(f"work/{name}")
        if isinstance(content, tuple) and content[0] == "link" and now != content:
            found.append(("old file intact", f"{name}: the symbolic link is gone"))
        if isinstance(content, tuple) and content[0] == "hardlink" and now != left.get(f"work/{content[1]}"):
            found.append(("old file intact", f"{name} and {content[1]} are no longer one file"))
    found += [("no stray file", key) for key in stray_files(flow, left)]
    rescues = {k: v for k, v in left.items() if is_rescue(k)}
    if flow.edits:
        saved = flow.saved_level and left.get(f"work/{flow.saved_level}") == expected.new[flow.saved_level]
        whole = [k for k, v in rescues.items() if v == expected.rescue]
        if not saved and not whole:
            found.append(("rescue present and whole", "the edited maze is neither saved nor rescued"))
        for k in rescues:
            if k not in whole:
                found.append(("rescue present and whole", f"{k} is not the edited maze"))
    elif rescues:
        found.append(("no stray file", ", ".join(sorted(rescues))))
    codes, sig = allowed_status(flow, injection.fault)
    if run.stuck:
        found.append(("exit status", "stuck: killed after the deadline"))
    elif run.signalled():
        if os.WTERMSIG(run.status) != sig:
            found.append(("exit status", run.describe()))
    elif os.WEXITSTATUS(run.status) not in codes:
        found.append(("exit status", run.describe()))
    else:
        code = os.WEXITSTATUS(run.status)
        if code == 0 and injection.fault.error not in (None, "EINTR") and injection.call in DURABILITY_CALLS:
            found.append(("exit status", f"exit 0 after {injection.fault.name} from {injection.call}"))
        if code == 0 and any(left.get(f"work/{n}") != expected.new[n] for n in flow.outputs):
            found.append(("exit status", "exit 0 but an output is not the new file"))
        if flow.program == "mnd" and code == MND_TROUBLE and not run.stderr.startswith(b"mnd: "):
            found.append(("exit status", "exit 2 without a message"))
        # The report may be lost only to a failed write of it.
        report_failed = injection.fault.error not in (None, "EINTR") and injection.text.startswith("write(1,")
        if flow.program == "editor" and code not in (0, TERMINAL_LOST) and not report_failed \
                and not re.match(rb"Runtime error \d+ at 0x[0-9A-F]{8}\r\n", run.stdout):
            found.append(("exit status", f"exit {code} without the run-time error report"))
    return found


def program_argv(flow, build):
    if flow.program == "editor":
        return [os.path.join(build, "planszownik")]
    return [os.path.join(build, "mnd")] + flow.args


def wrapper(flow, build):
    return [os.path.join(build, "without_unnamed_files")] if flow.without_unnamed_files else []


def run_flow(flow, build, base, injection=None):
    """One run of `flow` with the programs in `build`, in a new folder below
    `base`, the fault `injection` (or none): (folder, run, files left)."""
    work = tempfile.mkdtemp(dir=base)
    set_up(flow, work)
    argv = R.strace_argv(work, program_argv(flow, build), injection, wrapper(flow, build))
    result = R.run(argv, os.path.join(work, "work"), work, environment(work), flow.steps)
    return work, result, files_left(work)
