#!/usr/bin/env -S --block-signal=INT,TERM,HUP python3
"""Compares builds' MeasureTool readers chart by chart over the tests' generated families, in both directions.

Each build is a test_files binary (its reader linked in, the tests' generators and judges of this tree; an older
tree's binary is built with this tree's tests/files/MeasureTool*.h and judging tests copied in). Each is run over
the MeasureToolInkCharts, MeasureToolKeptReadings and MeasureToolCopyCharts tests with KV_MEASURETOOL_FAMILY_REPORT
set, so that it writes, for every chart of every family, its verdict by the generator's truth: as written, as a twin, refused, refused in
doubt (where the written table is the only writer's), one field over (the manual's Limits), a name moved (a row
read only in ways that hold a name in a colorant or take it for a key), or read otherwise. The first build also
writes each chart's text (OUT/files/<family>/<index>.txt). The tests' own failures are expected for the older
builds and do not stop the tool.

    measuretool-build-against-build.py OUT --build LABEL=TEST_BINARY... [--examples N] [--kinds FAMILY]...
                                           [--kind-part N]

prints, for every pair of builds (the first against each later one), per family, the table of verdicts of the
one against the other (rows the earlier build, columns the later one: read across, a verdict before and what it
became; read down, a verdict now and what it was), with how many of each cell read otherwise, and then, for the
charts that the earlier build refused or read as written and the later one reads otherwise than as written or
refused (and back), their counts by the generator's kind with a few files.
"""

import signal

# INT, TERM and HUP are held back (blocked) from the first instant, by env as the first line starts Python (and
# from here where Python was started by hand), so that one that comes while Python starts is not taken as
# KeyboardInterrupt: it ends the tool by its default, saying nothing, once let through.
HELD = [signal.SIGINT, signal.SIGTERM, signal.SIGHUP]
signal.pthread_sigmask(signal.SIG_BLOCK, HELD)

import argparse
import os
import subprocess
import sys
from collections import Counter, defaultdict

# The tool runs as every tool does, under the guard of scripts/window-system.sh (kv_window_system_run): a child
# in a session and process group of its own with TMPDIR a folder of the run's own, where the test binaries
# make their files. INT, TERM or HUP to the tool, alone or to its group, goes on to the child's group: the
# tool ends by it, saying nothing more, once the binaries it started have gone (SIGTERM, SIGKILL 3 s later)
# and the folder with them. The guard's shell begins as one started by a shell does: INT at its default
# (where the caller does not ignore it), SIGPIPE and SIGXFSZ too (Python ignores both), none of the three
# held back, so that one held until now ends this process by its default before the shell runs. The child
# begins with the three held back as well.
HERE = os.path.dirname(os.path.abspath(__file__))
if os.environ.get("KV_WINDOW_SYSTEM_GUARD") != str(os.getppid()):
    if signal.getsignal(signal.SIGINT) is signal.default_int_handler:
        signal.signal(signal.SIGINT, signal.SIG_DFL)
    for s in (signal.SIGPIPE, signal.SIGXFSZ):
        signal.signal(s, signal.SIG_DFL)
    signal.pthread_sigmask(signal.SIG_UNBLOCK, HELD)
    os.execvp("bash", ["bash", "-c", '. "$0" && KV_WINDOW_SYSTEM_GUARD="$BASHPID" kv_window_system_run "$@"',
                       os.path.join(HERE, "..", "scripts", "window-system.sh"),
                       "env", "--block-signal=INT,TERM,HUP", sys.executable, os.path.abspath(__file__)] + sys.argv[1:])
del os.environ["KV_WINDOW_SYSTEM_GUARD"]
# Each of the three ends the child by its default (INT where the caller does not ignore it), and the binaries
# it runs with it. Nothing is held back from here on, in the child and in what it starts.
if signal.getsignal(signal.SIGINT) is signal.default_int_handler:
    signal.signal(signal.SIGINT, signal.SIG_DFL)
signal.pthread_sigmask(signal.SIG_SETMASK, [])

VERDICTS = ["as written", "as a twin", "refused", "refused in doubt", "one field over", "a name moved",
            "read otherwise"]
KEPT = {"as written", "refused", "refused in doubt"}


def run(label, binary, out, files):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", KV_MEASURETOOL_FAMILY_REPORT=os.path.join(out, label),
               KV_MEASURETOOL_EXCUSE_ONE_FIELD_OVER="1")
    if files:
        env["KV_MEASURETOOL_FAMILY_FILES"] = os.path.join(out, "files")
    with open(os.path.join(out, label + ".log"), "w") as log:
        families = "MeasureToolInkCharts.*:MeasureToolKeptReadings.*:MeasureToolCopyCharts.*"
        subprocess.run([binary, "--gtest_filter=" + families], env=env, stdout=log, stderr=subprocess.STDOUT,
                       check=False)
    reports = {}
    for name in sorted(os.listdir(out)):
        if name.startswith(label + ".") and name.endswith(".tsv"):
            family = name[len(label) + 1:-4]
            rows = {}
            with open(os.path.join(out, name), encoding="utf-8", errors="replace") as f:
                for line in f:
                    parts = line.rstrip("\n").split("\t")
                    if len(parts) >= 4:
                        rows[int(parts[0])] = {"kind": parts[1], "verdict": parts[2], "answer": parts[3],
                                               "written": parts[4] if len(parts) > 4 else ""}
            reports[family] = rows
    return reports


def kind_of(kind, part):
    """The generator's kind, or only its part `part` (counted from 0 among its comma-separated parts)."""
    if part is None:
        return kind
    parts = kind.split(", ")
    return parts[part] if part < len(parts) else ""


def compare(base_label, base, label, other, out, examples, kinds, part):
    print("## %s against %s\n" % (label, base_label))
    for family in sorted(set(base) & set(other)):
        a, b = base[family], other[family]
        charts = sorted(set(a) & set(b))
        cells, changed = Counter(), Counter()
        for i in charts:
            cell = (a[i]["verdict"], b[i]["verdict"])
            cells[cell] += 1
            changed[cell] += a[i]["answer"] != b[i]["answer"]
        print("### %s (%d charts): %s (rows) against %s (columns)\n" % (family, len(charts), base_label, label))
        used = [v for v in VERDICTS if any(c[0] == v or c[1] == v for c in cells)]
        print("| %s \\ %s | " % (base_label, label) + " | ".join(used) + " | all |")
        print("|---|" + "---|" * (len(used) + 1))
        for v in used:
            row = [cells[(v, w)] for w in used]
            if not any(row):
                continue
            print("| %s | " % v + " | ".join(
                ("%d" % n) + (" (%d otherwise)" % changed[(v, w)] if changed[(v, w)] and v == w else "")
                for n, w in zip(row, used)) + " | %d |" % sum(row))
        print("| all | " + " | ".join(str(sum(cells[(v, w)] for v in used)) for w in used) + " | %d |\n" % len(charts))
        # Both directions: what the earlier build refused or read as written, read otherwise now; and what the
        # later build refuses or reads as written that the earlier one read otherwise.
        for title, sel in (("%s refused or read as written, %s otherwise" % (base_label, label),
                            lambda i: a[i]["verdict"] in KEPT and b[i]["verdict"] not in KEPT),
                           ("%s refused, %s reads as written" % (base_label, label),
                            lambda i: a[i]["verdict"].startswith("refused") and b[i]["verdict"] == "as written"),
                           ("%s read as written, %s refuses" % (base_label, label),
                            lambda i: a[i]["verdict"] == "as written" and b[i]["verdict"].startswith("refused")),
                           ("%s otherwise, %s refuses or reads as written" % (base_label, label),
                            lambda i: a[i]["verdict"] not in KEPT and b[i]["verdict"] in KEPT)):
            picked = [i for i in charts if sel(i)]
            if not picked:
                continue
            print("%s: %d\n" % (title, len(picked)))
            if family in kinds or len(picked) <= 40:
                by_kind = Counter((kind_of(a[i]["kind"], part), a[i]["verdict"], b[i]["verdict"]) for i in picked)
                for (kind, va, vb), n in sorted(by_kind.items(), key=lambda x: -x[1]):
                    print("- %d %s: %s -> %s" % (n, kind, va, vb))
            for i in picked[:examples]:
                print("  - `files/%s/%d.txt`: written %s; %s: %s; %s: %s" % (
                    family, i, a[i]["written"][:120], base_label, a[i]["answer"][:160], label, b[i]["answer"][:160]))
            print()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("out")
    parser.add_argument("--build", action="append", default=[], metavar="LABEL=TEST_BINARY")
    parser.add_argument("--examples", type=int, default=3)
    parser.add_argument("--kinds", action="append", default=[], metavar="FAMILY",
                        help="count every transition of this family by kind, however many")
    parser.add_argument("--kind-part", type=int, default=None, metavar="N",
                        help="count by the Nth comma-separated part of the kind alone (1: the ink charts' keys)")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    builds = []
    for n, spec in enumerate(args.build):
        label, binary = spec.split("=", 1)
        builds.append((label, run(label, os.path.abspath(binary), args.out, n == 0)))
    if len(builds) < 2:
        print("two builds at the least", file=sys.stderr)
        return 2
    print("## Verdicts\n")
    families = sorted({f for _, r in builds for f in r})
    print("| Family | Build | " + " | ".join(VERDICTS) + " |")
    print("|---|---|" + "---|" * len(VERDICTS))
    for family in families:
        for label, reports in builds:
            counts = Counter(r["verdict"] for r in reports.get(family, {}).values())
            print("| %s | %s | " % (family, label) + " | ".join(str(counts[v]) for v in VERDICTS) + " |")
    print()
    base_label, base = builds[0]
    for label, other in builds[1:]:
        compare(base_label, base, label, other, args.out, args.examples, set(args.kinds), args.kind_part)
    return 0


if __name__ == "__main__":
    sys.exit(main())
