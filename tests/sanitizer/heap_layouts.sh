#!/usr/bin/env bash
# Runs each test of a sanitized test program that matches a filter alone, under many heap layouts: a preload
# allocates one block of 1..127 bytes before main, which moves every later block of its size class. Where
# a test passes in one layout and the sanitizer runtime fails it in another, the run fails and names them.
#   heap_layouts.sh <shift library> <test program> <gtest filter> [first size] [last size]
set -uo pipefail
shift_lib="$1"
program="$2"
filter="$3"
first="${4:-1}"
last="${5:-127}"
jobs="${KV_JOBS:-$(nproc)}"

# The sanitizer runtime must come first among the preloaded libraries.
runtime="$(ldd "$program" | awk '/libasan/ { print $3; exit }')"
[ -n "$runtime" ] || { echo "$program is not built with AddressSanitizer"; exit 1; }

mapfile -t tests < <("$program" --gtest_list_tests --gtest_filter="$filter" |
  awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }')
[ ${#tests[@]} -gt 0 ] || { echo "No test matches $filter"; exit 1; }

log="$(mktemp -d)"
trap 'rm -rf "$log"' EXIT
export KV_PROGRAM="$program" KV_PRELOAD="$runtime:$shift_lib" KV_LOG="$log"
run_one() { # run_one <size> <test>
  if ! LD_PRELOAD="$KV_PRELOAD" KV_HEAP_SHIFT="$1" "$KV_PROGRAM" --gtest_filter="$2" \
      >"$KV_LOG/$1-$2.log" 2>&1; then
    echo "FAILED: $2 with a $1-byte block before main"
    tail -n 15 "$KV_LOG/$1-$2.log"
  fi
}
export -f run_one

for t in "${tests[@]}"; do
  for ((size = first; size <= last; size++)); do echo "$size $t"; done
done | xargs -P "$jobs" -n 2 bash -c 'run_one "$0" "$1"' >"$log/summary" 2>&1

runs=$(( ${#tests[@]} * (last - first + 1) ))
if grep -q '^FAILED' "$log/summary"; then
  cat "$log/summary"
  echo "$(grep -c '^FAILED' "$log/summary") of $runs runs failed"
  exit 1
fi
echo "${#tests[@]} tests x $((last - first + 1)) heap layouts: all $runs runs passed"
