#!/usr/bin/env bash
# tools/program-clock.sh's wait for the program to go quiet, on stand-in programs, with its deadline given as
# the tools' users give it (KV_QUIET_LIMIT_S, 2 s here): one that never goes quiet (a busy loop) fails at
# the deadline, not before it, naming what was awaited; one that goes quiet only 2.5 s past the deadline
# (more than any load delays a look) fails too, as a deadline seconds late would not; one that sleeps is
# quiet; one that ends is named as ended; a caller's IFS=: changes none of it. The microsecond clock, and the
# wait with it, read the same under a locale whose decimal mark is a comma. Each case runs under a bound of its
# own (20 s) that no load reaches, so a wait with no end fails here instead of hanging the run.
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
export KV_QUIET_LIMIT_S=2

# A locale of the test's own whose decimal mark is a comma, made from the system's locale sources (the
# locales package, which scripts/deps.sh installs) into the test's folder: no machine need have it made.
comma_locale=de_DE.UTF-8
mkdir "$work/locale"
localedef -i de_DE -f UTF-8 "$work/locale/$comma_locale" >"$work/localedef.log" 2>&1 ||
  { case="the comma locale"; fail "localedef could not make $comma_locale: $(cat "$work/localedef.log")"; }

# check <the stand-in program> <quiet ms> <status> <what the message holds> [locale]: the wait on it as the
# timing tools make it, under the locale given; sets took (microseconds).
check() {
  bash -c "$1" &
  standin=$!
  # A shell of its own for a locale: the C library reads LOCPATH from the environment the process began with.
  LOCPATH="$work/locale" LC_ALL="${5:-C}" bash -c '
    . "$1"
    limit_seconds KV_QUIET_LIMIT_S 120 quiet_limit_s || exit 2
    pid="$2" never="$3"
    [ -z "${KV_IFS+set}" ] || IFS="$KV_IFS"
    await_quiet "$4" "$5"' quiet "$clock" "$standin" "$never" "$2" "a stand-in that runs $1" >"$work/out" 2>"$work/err" &
  local status
  await_bounded $! "the wait"
  kill -KILL "$standin" 2>/dev/null
  wait "$standin" 2>/dev/null
  standin=""
  printf '  %-60s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
  [ "$status" = "$3" ] || fail "the wait ended with status $status, not $3: $(cat "$work/err")"
  [ -z "$4" ] || [[ "$(cat "$work/err")" == *"$4"* ]] || fail "the message does not say \"$4\": $(cat "$work/err")"
}
busy='while :; do :; done'
# Busy until 4.5 s from its start, then asleep.
busy_then_quiet='end=$((${EPOCHREALTIME//[!0-9]/} + 4500000)); while ((${EPOCHREALTIME//[!0-9]/} < end)); do :; done; exec sleep 600'

case="a program that never goes quiet"
check "$busy" 1000 2 "did not go quiet for 1000 ms within 2 s: awaiting a stand-in that runs while"
((took >= 2000000)) || fail "the wait gave up before its 2 s"

case="a program that goes quiet only 2.5 s past the deadline"
check "$busy_then_quiet" 1000 2 "did not go quiet for 1000 ms within 2 s"

case="a program that sleeps"
check 'exec sleep 600' 300 0 ""

case="a program that ends"
check 'exit 0' 300 1 "The program ended while awaiting a stand-in that runs exit 0"

# The caller's IFS without a space (IFS=:, as a script sets it to read fields): the program's fields are still
# read apart, its processor time seen to grow.
case="the wait under IFS=:, a program that never goes quiet"
KV_IFS=: check "$busy" 1000 2 "did not go quiet for 1000 ms within 2 s"
((took >= 2000000)) || fail "the wait gave up before its 2 s"

case="the clock under $comma_locale"
LOCPATH="$work/locale" LC_ALL="$comma_locale" bash -c '
  . "$1"
  micros
  echo "$EPOCHREALTIME $now_us $(LC_ALL=C date +%s%6N)"' clock "$clock" >"$work/out" 2>"$work/err"
read -r real us date <"$work/out"
echo "  $case: EPOCHREALTIME $real, micros $us"
[[ "$real" == *,* ]] || fail "the locale's decimal mark is not a comma here ($real): the case shows nothing"
[[ "$us" =~ ^[0-9]{16}$ ]] || fail "micros gave $us, not the microseconds of the day: $(cat "$work/err")"
[[ "$date" =~ ^[0-9]+$ ]] && ((us <= date && date - us < bound_us)) ||
  fail "micros gave $us, not the time of day in microseconds ($date by date)"

case="the wait under $comma_locale, a program that goes quiet 2.5 s past the deadline"
check "$busy_then_quiet" 1000 2 "did not go quiet for 1000 ms within 2 s" "$comma_locale"
((took >= 2000000)) || fail "the wait gave up before its 2 s"

case="the wait under $comma_locale, a program that sleeps"
check 'exec sleep 600' 300 0 "" "$comma_locale"

if ((failures > 0)); then
  echo "$failures check(s) of tools/program-clock.sh failed" >&2
  exit 1
fi
echo "tools/program-clock.sh: every check passed"
