#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time, KV_JOBS of them at a time (all the cores
# when it is not set; they are independent).
#   fuzz/run.sh <fuzz build folder> [seconds per target]
# Each target first runs the inputs that once failed (fuzz/<name>/regressions), each once and whole, then
# fuzzes from its hand-made seeds (fuzz/<name>/seeds), the seeds the program's writers produce and what this
# machine's earlier runs found. A crash, a sanitizer report, a leak, a time-out (10 s for one input), an
# allocation beyond 2 GB or a resident size beyond 2 GB fails the run. A regression case that fails again is
# named, and its target is not fuzzed; an input the fuzzing finds is copied into fuzz/<name>/regressions, to
# be committed with the fix so that it is run every time after.
#
# The regressions are not fuzzed from: some are hundreds of kilobytes, and libFuzzer mutates inputs as large
# as the largest it is given, at a few dozen runs a second where small ones run at about a thousand. The
# fuzzing takes no input longer than the target's largest seed, and never less than libFuzzer's own 4096
# bytes, so that every seed is mutated whole; past 32 KB a seed would slow its target as the regressions did,
# so none is taken longer. libFuzzer cuts longer corpus files to that length as it reads them, which keeps
# the large inputs earlier runs left in this machine's corpus from slowing it too.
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
limits=(-timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=2048)

# The size of the largest file directly in each folder given (0 for none); a trailing slash follows a
# folder that is a link.
largest() {
  local dir size max=0
  for dir in "$@"; do
    [ -d "$dir" ] || continue
    while read -r size; do (( size > max )) && max=$size; done < <(find "$dir/" -maxdepth 1 -type f -printf '%s\n')
  done
  echo "$max"
}

# One target: its regressions, each alone and whole, then the fuzzing. The counts and the outcome are left
# in the logs folder for the summary.
run_target() {
  local target="$1" name="$2" regressions="$3" seeds="$4" corpus="$5"
  local log="$work/logs/$name" artifacts="$work/artifacts/$name/" file count=0 max_len
  : >"$log.regressions.log"
  : >"$log.failed"
  : >"$log.failures.log"
  if [ -n "$regressions" ]; then
    for file in "$regressions"/*; do
      [ -f "$file" ] || continue
      count=$(( count + 1 ))
      # No -max_len: libFuzzer runs a file given alone whole, whatever its size. It leaves no artifact
      # then: the case is already kept, and is named.
      if ! "$target" "${limits[@]}" -artifact_prefix="$artifacts" "$file" >"$log.one.log" 2>&1; then
        echo "${file#"$root"/}" >>"$log.failed"
        tail -n 60 "$log.one.log" >>"$log.failures.log"
      fi
      cat "$log.one.log" >>"$log.regressions.log"
    done
    rm -f "$log.one.log"
  fi
  echo "$count" >"$log.regressions"
  if [ -s "$log.failed" ]; then
    echo 1 >"$log.status"
    return
  fi
  max_len="$(largest ${seeds:+"$seeds"} "$work/seeds/$name")"
  (( max_len < 4096 )) && max_len=4096
  (( max_len > 32768 )) && max_len=32768
  "$target" -max_total_time="$seconds" -max_len="$max_len" "${limits[@]}" -print_final_stats=1 \
    -artifact_prefix="$artifacts" "$corpus" $seeds "$work/seeds/$name" >"$log.log" 2>&1
  echo $? >"$log.status"
}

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
  echo "== fuzz_$name: its regressions, then fuzzing for $seconds s"
  run_target "$target" "$name" "$regressions" "$seeds" "$corpus" &
  running=$(( running + 1 ))
  names+=("$name")
done
wait

failed=0
for name in "${names[@]}"; do
  log="$work/logs/$name"
  count="$(cat "$log.regressions" 2>/dev/null)"
  case "$count" in
    0) ran="no regressions to run" ;;
    1) ran="1 regression run" ;;
    *) ran="${count:-?} regressions run" ;;
  esac
  if [ "$(cat "$log.status" 2>/dev/null)" = 0 ]; then
    runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log.log" | grep -o '[0-9]*$')"
    echo "== fuzz_$name: $ran, no finding in ${runs:-?} inputs"
    continue
  fi
  failed=1
  if [ -s "$log.failed" ]; then
    echo "== fuzz_$name: FAILED on a regression case, not fuzzed"
    sed 's/^/   fails again: /' "$log.failed"
    cat "$log.failures.log"
  else
    echo "== fuzz_$name: FAILED while fuzzing ($ran)"
    tail -n 60 "$log.log"
  fi
  for artifact in "$work/artifacts/$name"/*; do
    [ -f "$artifact" ] || continue
    mkdir -p "$root/fuzz/$name/regressions"
    cp "$artifact" "$root/fuzz/$name/regressions/"
    echo "   kept as a regression case: fuzz/$name/regressions/$(basename "$artifact")"
  done
done
exit $failed
