#!/usr/bin/env bash
# The program itself and its window benchmarks, side by side in one run on the same build: Select All and the
# illuminant chosen (curves in line colours and in the specimens' own colours) at COUNT specimens, the program
# driven through the window system (tools/time-window.sh) and bench_select_all and bench_recalculate's window
# benchmark on the same file, in turn for ROUNDS rounds (the program first in odd rounds, the benchmarks in
# even ones) so that a change of the machine's load falls on both alike, with the load before each.
#
#   tools/side-by-side.sh [-n COUNT] [-k ROUNDS] [-r RUNS] [-b BUILD] [-o]
#
#   -n COUNT   specimens (default 100000; the benchmarks also run a tenth of it, as they always do)
#   -k ROUNDS  rounds (default 1)
#   -r RUNS    steps timed in each start of the program (default 1: the first Select All after opening,
#              which the benchmark's first run also times)
#   -b BUILD   the build folder (default build/test), with the targets kelvandrite, write_bench_collection,
#              bench_select_all and bench_recalculate built
#   -o         the benchmarks also on the offscreen platform, beside the virtual X display of their own (Xvfb)
#              that they start where Xvfb is at hand
#
# Each line gives the wall time and the processor seconds of the whole process ("processor"); the closing
# table gives for each step and side the least and the median of the rounds, and the benchmark's least over
# the program's least.
set -uo pipefail
# The run as a child of this process, which ends whatever it leaves and removes its temporary files however it
# ends (scripts/window-system.sh). The guard stands before anything runs: this script's folder is found
# without a command, as a signal that comes while the shell waits for one can be passed over.
here="${0%/*}"
[ "$here" != "$0" ] || here=.
. "$here/../scripts/window-system.sh"
kv_window_system_guard "$@"
root="$(cd "$here/.." && pwd)"
count=100000
rounds=1
runs=1
build="$root/build/test"
offscreen=""
while getopts "n:k:r:b:o" option; do
  case "$option" in
    n) count="$OPTARG" ;;
    k) rounds="$OPTARG" ;;
    r) runs="$OPTARG" ;;
    b) build="$OPTARG" ;;
    o) offscreen=1 ;;
    *) sed -n '2,20p' "$0"; exit 2 ;;
  esac
done
load() { uptime | sed 's/.*load average: //'; }
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
: >"$out/figures" # side|step|seconds|processor

summary() { # summary <json> <side>: one line a run at COUNT specimens
  env --block-signal=INT,TERM,HUP python3 - "$1" "$count" "$2" "$out/figures" <<'EOF'
import signal  # held back by env until a Ctrl+C ends this as it ends the shell: by SIGINT, not by an exception
if signal.getsignal(signal.SIGINT) is signal.default_int_handler:
    signal.signal(signal.SIGINT, signal.SIG_DFL)
signal.pthread_sigmask(signal.SIG_UNBLOCK, (signal.SIGINT, signal.SIGTERM, signal.SIGHUP))
import json, sys
path, size, side, figures = sys.argv[1:]
for b in json.load(open(path))["benchmarks"]:
    if b.get("run_type") != "iteration":
        continue
    parts = b["name"].split("/")
    if parts[0] == "BM_SelectAllWithGraphs" and parts[1] == size:
        what = "Select All (line colours)"
    elif parts[0] == "BM_IlluminantChosenInTheWindow" and parts[2] == size:
        what = "Illuminant (%s colours)" % ("own" if parts[1] == "1" else "line")
    else:
        continue
    seconds = b["real_time"] * {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
    print("%-34s %9s  %7.3f s  processor %7.2f s  (%s)" % (what, size, seconds, b.get("processor_s", 0.0), side))
    open(figures, "a").write("%s|%s|%f|%f\n" % (side, what, seconds, b.get("processor_s", 0.0)))
EOF
}

bench() { # bench <side> <program> <filter> [launcher...]
  local side="$1" name="$2" filter="$3"
  shift 3
  echo "== $name ($side), load $(load)"
  if ! KV_BENCH_SPECIMENS="$count" "$@" "$build/bench/$name" --benchmark_filter="$filter" \
    --benchmark_out="$out/$name.json" --benchmark_out_format=json >"$out/$name.txt" 2>&1; then
    grep -v '^\*\*\*\|^This plugin\|^QStandardPaths' "$out/$name.txt" | tail -n 3
    echo "$name failed"
  fi
  [ -s "$out/$name.json" ] && summary "$out/$name.json" "$side"
  rm -f "$out/$name.json"
}

program() {
  echo "== The program, $(date -u +%H:%M) UTC"
  "$root/tools/time-window.sh" -n "$count" -r "$runs" -b "$build" | tee "$out/program.txt" || exit 1
  # "Select All (line colours)    100000    0.610 s  processor    1.63 s ..."
  awk '/^Select All \(/ { printf "program|%s %s %s %s|%s|%s\n", $1, $2, $3, $4, $6, $9 }
       /^Illuminant \(/ { printf "program|%s %s %s|%s|%s\n", $1, $2, $3, $5, $8 }' "$out/program.txt" >>"$out/figures"
}
benchmarks() {
  for side in benchmark ${offscreen:+offscreen}; do
    launcher=()
    [ "$side" = offscreen ] && launcher=(env QT_QPA_PLATFORM=offscreen)
    bench "$side" bench_select_all 'BM_SelectAllWithGraphs' "${launcher[@]}"
    bench "$side" bench_recalculate 'BM_IlluminantChosenInTheWindow' "${launcher[@]}"
  done
}

# The program first in odd rounds, the benchmarks first in even ones, so that a load that rises or falls
# through the run favours neither.
for round in $(seq 1 "$rounds"); do
  echo "== Round $round of $rounds"
  if [ $((round % 2)) = 1 ]; then
    program
    benchmarks
  else
    benchmarks
    program
  fi
done
echo "== $count specimens, $rounds round(s), load now $(load)"
env --block-signal=INT,TERM,HUP python3 - "$out/figures" <<'EOF'
import signal  # held back by env until a Ctrl+C ends this as it ends the shell: by SIGINT, not by an exception
if signal.getsignal(signal.SIGINT) is signal.default_int_handler:
    signal.signal(signal.SIGINT, signal.SIG_DFL)
signal.pthread_sigmask(signal.SIG_UNBLOCK, (signal.SIGINT, signal.SIGTERM, signal.SIGHUP))
import statistics, sys
rows = [l.strip().split("|") for l in open(sys.argv[1]) if l.strip()]
steps = sorted({r[1] for r in rows})
sides = [s for s in ("program", "benchmark", "offscreen") if any(r[0] == s for r in rows)]
print("%-28s %-10s %9s %9s %11s %14s" % ("step", "side", "least s", "median s", "processor s", "least/program"))
for step in steps:
    least = {}
    for side in sides:
        times = [float(r[2]) for r in rows if r[0] == side and r[1] == step]
        cpu = [float(r[3]) for r in rows if r[0] == side and r[1] == step]
        if not times:
            continue
        least[side] = min(times)
        ratio = "" if side == "program" or "program" not in least else "x%.2f" % (least[side] / least["program"])
        print("%-28s %-10s %9.3f %9.3f %11.2f %14s" % (step, side, min(times), statistics.median(times),
                                                      statistics.median(cpu), ratio))
EOF
