#!/usr/bin/env bash
# Runs every benchmark once, as the tables of docs/performance.md are made: each bench_* program of the build at
# its own sizes with KV_BENCH_REPEATS repeats (3 unless set), then the window and file benchmarks that have a 1,000,000 size
# (bench_collection_file, bench_recalculate, bench_select_all, bench_copy) with KV_BENCH_SPECIMENS=1000000, one
# run each, and last the program itself through the window system (tools/side-by-side.sh at 100,000 and
# 1,000,000), so that each window figure stands beside the program's own. Run it on a quiet machine: the load
# is printed before and after each program, and a run whose load exceeds the cores' count says so.
#
#   tools/bench-figures.sh [-b BUILD] [-o FOLDER] [-s]
#
#   -b BUILD   the Release build folder with the benchmarks built (default build/test)
#   -o FOLDER  where each benchmark's full report goes (default bench-figures-DATE in /tmp)
#   -s         leave out the program itself (the side-by-side runs)
#
# Prints, a benchmark at a time, each run's name, its wall time (the median where repeated), its counters
# and the goal line; the figures of those tables are read off these lines. Exits 1 when a benchmark
# failed (a guard on missing work), after running all of them.
set -uo pipefail
# The run as a child of this process, which ends whatever it leaves and removes its temporary files however it
# ends (scripts/window-system.sh). The guard stands before anything runs: this script's folder is found
# without a command, as a signal that comes while the shell waits for one can be passed over.
here="${0%/*}"
[ "$here" != "$0" ] || here=.
. "$here/../scripts/window-system.sh"
kv_window_system_guard "$@"
root="$(cd "$here/.." && pwd)"
build="$root/build/test"
folder="/tmp/bench-figures-$(date -u +%Y%m%d-%H%M)"
side=1
while getopts "b:o:s" option; do
  case "$option" in
    b) build="$OPTARG" ;;
    o) folder="$OPTARG" ;;
    s) side="" ;;
    *) sed -n '2,17p' "$0"; exit 2 ;;
  esac
done
mkdir -p "$folder"
export KV_BENCH_REPEATS="${KV_BENCH_REPEATS:-3}"
cores="$(nproc)"
load() { uptime | sed 's/.*load average: //'; }
busy() { # busy: the one-minute load is above the cores' count
  awk -v l="$(load | cut -d, -f1)" -v c="$cores" 'BEGIN { exit !(l > c) }'
}
failed=0

summary() { # summary <json>
  env --block-signal=INT,TERM,HUP python3 - "$1" <<'EOF'
import signal  # held back by env until a Ctrl+C ends this as it ends the shell: by SIGINT, not by an exception
if signal.getsignal(signal.SIGINT) is signal.default_int_handler:
    signal.signal(signal.SIGINT, signal.SIG_DFL)
signal.pthread_sigmask(signal.SIG_UNBLOCK, (signal.SIGINT, signal.SIGTERM, signal.SIGHUP))
import json, sys
report = json.load(open(sys.argv[1]))
skip = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "iterations", "real_time",
        "cpu_time", "time_unit", "family_index", "per_family_instance_index", "aggregate_name", "aggregate_unit",
        "label", "error_occurred", "error_message"}
runs = report["benchmarks"]
repeated = {b["run_name"] for b in runs if b.get("run_type") == "aggregate"}
labels = {}
for b in runs:
    if b.get("run_type") == "iteration" and b.get("label"):
        labels.setdefault(b["run_name"], []).append(b["label"].split("; this run ")[-1])
for b in runs:
    if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
        continue
    if b.get("run_type") == "iteration" and b["run_name"] in repeated:
        continue
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
    counters = " ".join("%s=%.4g" % (k, v) for k, v in b.items() if k not in skip and isinstance(v, (int, float)))
    print("  %s: %.4f s  %s" % (b["run_name"] + (" (median)" if b.get("aggregate_name") else ""), b["real_time"] * scale, counters))
    if b.get("aggregate_name") and b["run_name"] in labels:
        print("      each run: " + " | ".join(labels[b["run_name"]]))
    elif b.get("label"):
        print("      " + b["label"])
    if b.get("error_occurred"):
        print("      FAILED: " + b.get("error_message", ""))
EOF
}

run() { # run <name> [environment...]
  local name="$1"
  shift
  local program="$build/bench/$name" tag="$name${1:+-${1#*=}}"
  [ -x "$program" ] || { echo "== $name: not built"; failed=1; return; }
  echo "== $name ${*:-} (load before $(load))"
  busy && echo "   the machine is busy: the load exceeds its $cores cores"
  if ! env "$@" "$program" --benchmark_out="$folder/$tag.json" --benchmark_out_format=json >"$folder/$tag.txt" 2>&1; then
    echo "   FAILED: $(grep -v '^\*\*\*\|^This plugin\|^QStandardPaths' "$folder/$tag.txt" | tail -n 2)"
    failed=1
  fi
  [ -s "$folder/$tag.json" ] && summary "$folder/$tag.json"
  echo "   (load after $(load))"
}

echo "Benchmarks of $build, KV_BENCH_REPEATS=$KV_BENCH_REPEATS, $cores cores; reports in $folder"
for program in "$build"/bench/bench_*; do
  [ -x "$program" ] && [ -f "$program" ] && run "$(basename "$program")"
done
for name in bench_collection_file bench_recalculate bench_select_all bench_copy; do
  run "$name" KV_BENCH_SPECIMENS=1000000 KV_BENCH_REPEATS=1
done
if [ -n "$side" ]; then
  for count in 100000 1000000; do
    echo "== the program beside its benchmarks, $count specimens"
    "$root/tools/side-by-side.sh" -n "$count" -b "$build" || failed=1
  done
fi
exit "$failed"
