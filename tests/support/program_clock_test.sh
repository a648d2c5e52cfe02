#!/usr/bin/env bash
# tools/program-clock.sh's wait for the program to go quiet, on stand-in programs: one that never goes quiet
# (a busy loop) fails at the wait's deadline (2 s here), not before it and not never, naming what was
# awaited; one that sleeps is quiet; one that ends is named as ended. Each case runs under a bound of its own
# (20 s) that no load reaches, so a wait with no end fails here instead of hanging the run.
#   program_clock_test.sh <tools/program-clock.sh>
set -uo pipefail
clock="$1"
work="$(mktemp -d)"
standin=""
cleanup() {
  [ -z "$standin" ] || kill -KILL "$standin" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
. "$(dirname "$0")/shell_checks.sh"

# check <the stand-in program> <quiet ms> <status> <what the message holds>: the wait on it as the timing
# tools make it, with a deadline of 2 s; sets took (microseconds).
check() {
  bash -c "$1" &
  standin=$!
  (
    . "$clock"
    quiet_limit_s=2
    pid="$standin"
    await_quiet "$2" "a stand-in that runs $1"
  ) >"$work/out" 2>"$work/err" &
  local status
  await_bounded $! "the wait"
  kill -KILL "$standin" 2>/dev/null
  wait "$standin" 2>/dev/null
  standin=""
  printf '  %-40s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
  [ "$status" = "$3" ] || fail "the wait ended with status $status, not $3: $(cat "$work/err")"
  [ -z "$4" ] || [[ "$(cat "$work/err")" == *"$4"* ]] || fail "the message does not say \"$4\": $(cat "$work/err")"
}

case="a program that never goes quiet"
check 'while :; do :; done' 1000 2 "did not go quiet for 1000 ms within 2 s: awaiting a stand-in that runs while"
((took >= 2000000)) || fail "the wait gave up before its 2 s"

case="a program that sleeps"
check 'exec sleep 600' 300 0 ""

case="a program that ends"
check 'exit 0' 300 1 "The program ended while awaiting a stand-in that runs exit 0"

if ((failures > 0)); then
  echo "$failures check(s) of tools/program-clock.sh failed" >&2
  exit 1
fi
echo "tools/program-clock.sh: every check passed"
