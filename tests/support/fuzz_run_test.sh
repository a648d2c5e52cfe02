#!/usr/bin/env bash
# fuzz/run.sh on stand-in targets (fuzz_target_standin.sh), each in a project tree of its own that holds a copy
# of the script, so that the regressions and seeds it reads and the cases it keeps are the test's:
# - a regression that crashes, one that times out and one that leaks each fail the run, are named, and their
#   targets are not fuzzed; a large regression is run whole; a sound target is fuzzed beside them;
# - the fuzzing's -max_len is the largest seed, hand-made or written by the program's writers, never less than
#   4096 and never more than 32768 bytes; the regressions neither count for it nor are fuzzed from;
# - a crash the fuzzing finds fails the run and is kept as a regression case.
#   fuzz_run_test.sh <fuzz/run.sh> <fuzz_target_standin.sh>
set -uo pipefail
run_sh="$1"
standin="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAILED: $*" >&2
  failures=$(( failures + 1 ))
}
# The run's output, or calls.log, holds the line / no line matching the fixed text.
holds() { grep -qF -- "$2" "$1" || fail "${3:-$1 does not hold: $2}"; }
lacks() { ! grep -qF -- "$2" "$1" || fail "${3:-$1 holds: $2}"; }

# A project tree: the script in fuzz/, an empty leak suppression list, and a fuzz build folder whose
# kv_fuzz_seeds writes the seeds placed in build/writer-seeds/<name>/.
tree() {
  local t="$work/$1"
  mkdir -p "$t/fuzz" "$t/tests" "$t/build/fuzz" "$t/build/writer-seeds"
  cp "$run_sh" "$t/fuzz/run.sh"
  : >"$t/tests/lsan.supp"
  cat >"$t/build/fuzz/kv_fuzz_seeds" <<'EOF'
#!/usr/bin/env bash
cp -R "$(dirname "$0")/../writer-seeds/." "$1/"
EOF
  chmod +x "$t/build/fuzz/kv_fuzz_seeds"
  : >"$t/build/calls.log"
}
target() { cp "$standin" "$work/$1/build/fuzz/fuzz_$2" && chmod +x "$work/$1/build/fuzz/fuzz_$2"; }
# A file of `size` bytes that ends with `word` (what the stand-in does with it).
input() {
  local path="$1" size="$2" word="$3"
  mkdir -p "$(dirname "$path")"
  { head -c $(( size - ${#word} )) /dev/zero | tr '\0' x; printf '%s' "$word"; } >"$path"
}
run() {
  local t="$work/$1"
  KV_JOBS=3 "$t/fuzz/run.sh" "$t/build" 1 >"$t/out" 2>&1
  echo $? >"$t/status"
  sed "s|^|  $1: |" "$t/out"
}

# ---- Regressions that fail again ----
tree failing
t="$work/failing"
for case in crashes:CRASH hangs:HANG leaks:LEAK; do
  target failing "${case%%:*}"
  input "$t/fuzz/${case%%:*}/regressions/case-${case%%:*}" 64 "${case##*:}"
done
# 300 kB, failing only on its last bytes: run cut to any -max_len, it would pass.
target failing large
input "$t/fuzz/large/regressions/large-case" 300000 CRASH
target failing sound
input "$t/fuzz/sound/regressions/fine-case" 64 FINE
run failing
[ "$(cat "$t/status")" != 0 ] || fail "failing regressions: the run passed"
for name in crashes hangs leaks large; do
  holds "$t/out" "== fuzz_$name: FAILED on a regression case, not fuzzed"
  case "$name" in
    large) file=large-case ;;
    *) file="case-$name" ;;
  esac
  holds "$t/out" "fails again: fuzz/$name/regressions/$file"
  lacks "$t/build/calls.log" "$name fuzz" "failing regressions: fuzz_$name was fuzzed after its regression failed"
done
holds "$t/out" "ERROR: libFuzzer: timeout after 10 seconds" "the time-out is not 10 s for one input"
holds "$t/out" "ERROR: LeakSanitizer: detected memory leaks" "the leak is not said"
holds "$t/build/calls.log" "large run 300000 large-case" "the large regression was not run whole"
holds "$t/out" "== fuzz_sound: 1 regression run, no finding in 321 inputs"
holds "$t/build/calls.log" "sound fuzz"

# ---- The fuzzing's input length, and a clean run ----
tree lengths
t="$work/lengths"
for name in none small writers mid large; do target lengths "$name"; done
input "$t/fuzz/small/seeds/seed" 100 FINE
input "$t/build/writer-seeds/small/written" 200 FINE
input "$t/build/writer-seeds/writers/written" 20000 FINE
input "$t/fuzz/mid/seeds/seed" 10000 FINE
input "$t/build/writer-seeds/mid/written" 3000 FINE
input "$t/fuzz/mid/regressions/large-but-sound" 100000 FINE
input "$t/fuzz/large/seeds/seed" 50000 FINE
run lengths
[ "$(cat "$t/status")" = 0 ] || fail "a run where nothing fails did not pass"
for expected in none:4096 small:4096 writers:20000 mid:10000 large:32768; do
  holds "$t/build/calls.log" "${expected%%:*} fuzz max_len=${expected##*:} " \
    "fuzz_${expected%%:*} was not fuzzed with -max_len=${expected##*:}: $(grep -F "${expected%%:*} fuzz" "$t/build/calls.log")"
done
lacks "$t/build/calls.log" "/regressions" "a regressions folder was fuzzed from"
holds "$t/build/calls.log" "mid run 100000 large-but-sound"
holds "$t/out" "== fuzz_mid: 1 regression run, no finding in 321 inputs"
holds "$t/out" "== fuzz_large: no regressions to run, no finding in 321 inputs"

# ---- A crash that the fuzzing finds ----
tree finding
t="$work/finding"
target finding finds
run finding
[ "$(cat "$t/status")" != 0 ] || fail "a crash found while fuzzing did not fail the run"
holds "$t/out" "== fuzz_finds: FAILED while fuzzing (no regressions to run)"
holds "$t/out" "kept as a regression case: fuzz/finds/regressions/crash-0001"
[ -f "$t/fuzz/finds/regressions/crash-0001" ] || fail "the crash found was not kept in fuzz/finds/regressions"

if (( failures > 0 )); then
  echo "$failures check(s) of fuzz/run.sh failed" >&2
  exit 1
fi
echo "fuzz/run.sh: every check passed"
