#!/bin/sh
# Runs a test program as CTest's test, and fails it when the program ended before its last test, whatever its
# status: a test that ends the whole process (an exit called where it should not be, from a signal handler or
# deep in a library) would otherwise pass with every test after it left unrun. GoogleTest makes the file named
# by TEST_PREMATURE_EXIT_FILE when its run begins and removes it only once the run has ended; the file is made
# here first, so that an end before the run begins leaves it too. Each run has a file of its own, so that runs
# side by side (ctest -j) never see one another's.
#   run_to_the_end.sh <test program> [arguments]
exit_file="$(mktemp "${TMPDIR:-/tmp}/kv-test-run.XXXXXX")" || exit 1
TEST_PREMATURE_EXIT_FILE="$exit_file" "$@"
status=$?
if [ -e "$exit_file" ]; then
  rm -f "$exit_file"
  echo "$1 ended before its last test (status $status)" >&2
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
