#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time, KV_JOBS of them at a time (all the cores
# when it is not set; they are independent).
#   fuzz/run.sh <fuzz build folder> [seconds per target]
# Each target first runs the inputs that once failed (fuzz/<name>/regressions), its hand-made seeds
# (fuzz/<name>/seeds) and the seeds the program's writers produce, then fuzzes. A crash, a sanitizer
# report, a leak, a time-out (10 s for one input), an allocation beyond 2 GB or a resident size beyond
# 2 GB fails the run; the input that caused it is copied into fuzz/<name>/regressions, to be committed with
# the fix so that it is run every time after.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$1" && pwd)"
seconds="${2:-20}"
jobs="${KV_JOBS:-$(nproc)}"
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || jobs=1
work="$build/fuzz-run"
rm -rf "$work/seeds" "$work/logs" "$work/artifacts"
mkdir -p "$work/seeds" "$work/logs" "$work/artifacts"
"$build/fuzz/kv_fuzz_seeds" "$work/seeds" || { echo "Writing the seed corpus failed"; exit 1; }

# intercept_tls_get_addr=0: see tests/sanitizer/SanitizerOptions.cpp (the fuzz targets read pictures too).
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:allocator_may_return_null=0:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp"
export QT_QPA_PLATFORM=offscreen

names=()
running=0
for target in "$build"/fuzz/fuzz_*; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  name="${target##*/fuzz_}"
  regressions="$root/fuzz/$name/regressions"
  corpus="$work/corpus/$name" # what this machine's runs found so far; kept between runs, never committed
  mkdir -p "$corpus" "$work/artifacts/$name"
  [ -d "$regressions" ] || regressions=""
  seeds="$root/fuzz/$name/seeds" # small hand-made files, for readers of other programs' formats
  [ -d "$seeds" ] || seeds=""
  mkdir -p "$work/seeds/$name"
  if (( running >= jobs )); then
    wait -n
    running=$(( running - 1 ))
  fi
  echo "== fuzz_$name: fuzzing for $seconds s"
  (
    "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$work/artifacts/$name/" \
      "$corpus" $regressions $seeds "$work/seeds/$name" >"$work/logs/$name.log" 2>&1
    echo $? >"$work/logs/$name.status"
  ) &
  running=$(( running + 1 ))
  names+=("$name")
done
wait

failed=0
for name in "${names[@]}"; do
  if [ "$(cat "$work/logs/$name.status" 2>/dev/null)" = 0 ]; then
    runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/logs/$name.log" | grep -o '[0-9]*$')"
    echo "== fuzz_$name: no finding in ${runs:-?} inputs"
  else
    failed=1
    echo "== fuzz_$name: FAILED"
    tail -n 60 "$work/logs/$name.log"
    for artifact in "$work/artifacts/$name"/*; do
      [ -f "$artifact" ] || continue
      mkdir -p "$root/fuzz/$name/regressions"
      cp "$artifact" "$root/fuzz/$name/regressions/"
      echo "   kept as a regression case: fuzz/$name/regressions/$(basename "$artifact")"
    done
  fi
done
exit $failed
