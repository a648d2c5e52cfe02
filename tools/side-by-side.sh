#!/usr/bin/env bash
# The program itself and its window benchmarks, side by side in one run on the same build: Select All and the
# illuminant chosen (curves in line colours and in the specimens' own colours) at COUNT specimens, first the
# program driven through the window system (tools/time-window.sh), then bench_select_all and
# bench_recalculate's window benchmark on the same file, with the machine's load before each.
#
#   tools/side-by-side.sh [-n COUNT] [-r RUNS] [-b BUILD]
#
#   -n COUNT  specimens (default 100000; the benchmarks also run a tenth of it, as they always do)
#   -r RUNS   steps timed in each start of the program (default 2)
#   -b BUILD  the build folder (default build/test), with the targets kelvandrite, write_bench_collection,
#             bench_select_all and bench_recalculate built
#
# Each benchmark line gives the wall time and the processor seconds of the whole process ("processor"), to
# set beside the program's.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
count=100000
runs=2
build="$root/build/test"
while getopts "n:r:b:" option; do
  case "$option" in
    n) count="$OPTARG" ;;
    r) runs="$OPTARG" ;;
    b) build="$OPTARG" ;;
    *) sed -n '2,15p' "$0"; exit 2 ;;
  esac
done
load() { uptime | sed 's/.*load average: //'; }
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

echo "== The program, $(date -u +%H:%M) UTC"
"$root/tools/time-window.sh" -n "$count" -r "$runs" -b "$build" || exit 1

summary() { # summary <json>: one line a run at COUNT specimens
  python3 - "$1" "$count" <<'EOF'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
for b in runs:
    if b.get("run_type") != "iteration":
        continue
    parts = b["name"].split("/")
    size = parts[2] if parts[0].startswith("BM_Illuminant") else parts[1]
    if size != sys.argv[2]:
        continue
    what = {"BM_SelectAllWithGraphs": "Select All (line colours)"}.get(parts[0])
    if parts[0].startswith("BM_Illuminant"):
        what = "Illuminant (%s colours)" % ("own" if parts[1] == "1" else "line")
    ms = b["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    print("%-34s %9s  %7.3f s  processor %7.2f s  (benchmark)" % (what, size, ms / 1000.0, b.get("processor_s", 0.0)))
EOF
}

echo "== bench_select_all, load $(load)"
KV_BENCH_SPECIMENS="$count" "$build/bench/bench_select_all" --benchmark_filter='BM_SelectAllWithGraphs' \
  --benchmark_out="$out/select.json" --benchmark_out_format=json >"$out/select.txt" 2>&1 ||
  { tail -n 5 "$out/select.txt"; echo "bench_select_all failed"; }
summary "$out/select.json"
echo "== bench_recalculate, load $(load)"
KV_BENCH_SPECIMENS="$count" "$build/bench/bench_recalculate" --benchmark_filter='BM_IlluminantChosenInTheWindow' \
  --benchmark_out="$out/recalculate.json" --benchmark_out_format=json >"$out/recalculate.txt" 2>&1 ||
  { tail -n 5 "$out/recalculate.txt"; echo "bench_recalculate failed"; }
summary "$out/recalculate.json"
echo "== done, load $(load)"
