#!/usr/bin/python3
"""Inject a fault at every system call of the editor's saves and picture
export and of mnd's outputs, one run per call and fault, and print the table
of injection points tried and of the runs that broke each property.  Exit
status 1 when any run broke one.

  sweep.py [--build DIR] [--all | --sample] [--jobs N] [--flow NAME]... [--keep DIR]

The sample (the default) takes, for every kind of call of a flow (the same
call on the same descriptor), its first and last occurrence with every
fault; --all takes every occurrence.

The properties (flows.py): the terminal's modes are given back and mouse
reporting is off (where the call that sets the modes back is itself made to
fail, the program must say so on standard error instead); every output
holds its old file or its new one, whole, and its links stay; no file is
left but the outputs and rescues; a maze being edited is saved or in a
whole rescue; the end is one the programs document for that fault, exit 0
only with every output new, never after a failed flush, link or rename.
"""

import argparse
import collections
import multiprocessing
import os
import re
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import flows as F  # noqa: E402
import runner as R  # noqa: E402

KIND = re.compile(r"^([a-z_0-9]+\((?:[^,]*)?)")


def sample(points, trace):
    """The first and last occurrence of every kind of call, with every fault."""
    groups = collections.OrderedDict()
    for p in points:
        kind = KIND.match(trace[p.line]).group(1)
        groups.setdefault(kind, set()).add(p.line)
    keep = set()
    for lines in groups.values():
        keep.add(min(lines))
        keep.add(max(lines))
    return [p for p in points if p.line in keep]


# Set in each worker: what the run without faults gave, per flow.
CONTEXT = {}


def work_on(job):
    index, injection = job
    flow = F.FLOWS[index]
    build, base, keep, expected = CONTEXT["build"], CONTEXT["base"], CONTEXT["keep"], CONTEXT["expected"][index]
    work, result, left = F.run_flow(flow, build, base, injection)
    missed = R.injected_line(result.trace, injection) is None
    found = [] if missed else F.violations(flow, expected, injection, result, left)
    if found and keep:
        shutil.copytree(work, os.path.join(keep, f"{flow.name}-{injection.describe()}".replace(" ", "_")))
    shutil.rmtree(work, ignore_errors=True)
    return index, injection, missed, found, result.describe()


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(F.ROOT, "build"))
    ap.add_argument("--all", action="store_true", help="every occurrence of every call")
    ap.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 2))
    ap.add_argument("--flow", action="append", help="only these flows (by name)")
    ap.add_argument("--keep", help="copy the folder of every run that broke a property here")
    args = ap.parse_args()
    missing = R.strace_missing()
    if missing:
        print(missing, file=sys.stderr)
        return 2
    build = os.path.abspath(args.build)
    base = tempfile.mkdtemp(prefix="planszownik-faults-")
    try:
        return sweep(args, build, base)
    finally:
        shutil.rmtree(base, ignore_errors=True)


def sweep(args, build, base):
    started = time.monotonic()

    chosen = [i for i, f in enumerate(F.FLOWS) if not args.flow or f.name in args.flow]
    expected, jobs = {}, []
    for i in chosen:
        flow = F.FLOWS[i]
        work, dry, left = F.run_flow(flow, build, base)
        status = dry.describe()
        if not dry.exited(flow.dry_status):
            print(f"{flow.name}: the run without faults ended with {status}, not exit {flow.dry_status}",
                  file=sys.stderr)
            print(dry.stderr.decode(errors="replace"), file=sys.stderr)
            return 2
        expected[i] = F.expected_from(flow, left)
        points = R.injection_points(dry.trace, re.compile(flow.phase))
        if not args.all:
            points = sample(points, dry.trace)
        jobs += [(i, p) for p in points]
        shutil.rmtree(work, ignore_errors=True)

    CONTEXT.update(build=build, base=base, keep=args.keep, expected=expected)
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
    tried = collections.Counter()
    calls = collections.defaultdict(set)
    missed = collections.Counter()
    broken = collections.defaultdict(collections.Counter)
    examples = []
    with multiprocessing.get_context("fork").Pool(args.jobs) as pool:
        for index, injection, miss, found, end in pool.imap_unordered(work_on, jobs, chunksize=4):
            tried[index] += 1
            calls[index].add(injection.line)
            if miss:
                missed[index] += 1
                if len(examples) < 40:
                    examples.append(f"  {F.FLOWS[index].name}: {injection.describe()} -> {end}: never made")
            for prop in set(p for p, _ in found):
                broken[index][prop] += 1
            if found and len(examples) < 40:
                examples.append(f"  {F.FLOWS[index].name}: {injection.describe()} -> {end}: "
                                + "; ".join(f"{p}: {d}" for p, d in found))

    header = ["flow", "calls", "runs", "missed"] + F.PROPERTIES
    rows = []
    for i in chosen:
        rows.append([F.FLOWS[i].name, len(calls[i]), tried[i], missed[i]] + [broken[i][p] for p in F.PROPERTIES])
    rows.append(["total", sum(r[1] for r in rows), sum(r[2] for r in rows), sum(r[3] for r in rows)]
                + [sum(r[4 + k] for r in rows) for k in range(len(F.PROPERTIES))])
    widths = [max(len(str(r[k])) for r in rows + [header]) for k in range(len(header))]
    print("Faults injected (" + ", ".join(f.name for f in R.FAULTS) + ") "
          + ("at every call" if args.all else "at the first and last call of each kind"))
    print("  ".join(str(h).ljust(w) for h, w in zip(header, widths)))
    for r in rows:
        print("  ".join(str(c).ljust(w) for c, w in zip(r, widths)))
    print(f"{rows[-1][2]} runs in {time.monotonic() - started:.0f} s with {args.jobs} jobs")
    if examples:
        print("Runs that broke a property or missed their call:")
        print("\n".join(examples))
    bad = sum(rows[-1][4:]) + rows[-1][3]
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
