#!/bin/sh
# Runs a test launcher on a test program and passes only when the launcher fails the run, with a status
# other than 0, and says why on its output. A check of the message alone would pass a launcher that prints
# it and ends with 0, and one that always ends with 0, which would pass every failing test program.
#   expect_run_failed.sh <expected message> <launcher> <test program> [arguments]
expected="$1"
shift
output="$("$@" 2>&1)"
status=$?
printf '%s\n' "$output"
if [ "$status" -eq 0 ]; then
  echo "the launcher ended with status 0" >&2
  exit 1
fi
case "$output" in
  *"$expected"*) exit 0 ;;
esac
echo "the launcher's output does not say: $expected" >&2
exit 1
