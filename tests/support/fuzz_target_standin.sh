#!/usr/bin/env bash
# A fuzz target as fuzz/run.sh meets one, for the script's own test: it takes libFuzzer's command line and
# answers as a libFuzzer binary does, in no time. Linked or copied as <build>/fuzz/fuzz_<name>; every call is
# noted in <build>/calls.log, one line each.
# - Given files only, it runs each once (cut to -max_len when one is given, as libFuzzer cuts it): an input
#   whose last bytes run CRASH crashes, HANG runs past -timeout (1200 s when none is given, as libFuzzer's
#   own), LEAK leaks (reported unless ASAN_OPTIONS turns leak detection off); any other input runs clean.
#   Noted as "<name> run <bytes run> <file name>".
# - Given a folder, it fuzzes from the folders given: noted as "<name> fuzz max_len=<value or none> <folders>".
#   The target named "finds" finds a crash and leaves it as an artifact, as libFuzzer does; the others find
#   nothing in 321 inputs.
name="${0##*/fuzz_}"
calls="$(cd "$(dirname "$0")/.." && pwd)/calls.log"
max_len=""
timeout=1200
artifacts=""
files=()
folders=()
for arg in "$@"; do
  case "$arg" in
    -max_len=*) max_len="${arg#*=}" ;;
    -timeout=*) timeout="${arg#*=}" ;;
    -artifact_prefix=*) artifacts="${arg#*=}" ;;
    -*) ;;
    *) if [ -d "$arg" ]; then folders+=("$arg"); else files+=("$arg"); fi ;;
  esac
done

if [ "${#folders[@]}" -gt 0 ]; then
  echo "$name fuzz max_len=${max_len:-none} ${folders[*]}" >>"$calls"
  if [ "$name" = finds ]; then
    printf 'CRASH' >"${artifacts}crash-0001"
    echo "==$$==ERROR: AddressSanitizer: heap-buffer-overflow on address 0x602000000011"
    echo "SUMMARY: AddressSanitizer: heap-buffer-overflow"
    echo "artifact_prefix='$artifacts'; Test unit written to ${artifacts}crash-0001"
    exit 1
  fi
  echo "Done 321 runs in 1 second(s)"
  echo "stat::number_of_executed_units: 321"
  exit 0
fi

for file in "${files[@]}"; do
  if [ -n "$max_len" ]; then
    run="$(head -c "$max_len" "$file" | wc -c)"
    end="$(head -c "$max_len" "$file" | tail -c 5)"
  else
    run="$(wc -c <"$file")"
    end="$(tail -c 5 "$file")"
  fi
  echo "$name run $run ${file##*/}" >>"$calls"
  echo "Running: $file"
  case "$end" in
    CRASH)
      echo "==$$==ERROR: AddressSanitizer: SEGV on unknown address 0x000000000000"
      echo "SUMMARY: AddressSanitizer: SEGV"
      exit 1
      ;;
    *HANG)
      echo "==$$== ERROR: libFuzzer: timeout after $timeout seconds"
      echo "SUMMARY: libFuzzer: timeout"
      exit 70
      ;;
    *LEAK)
      case "${ASAN_OPTIONS:-}" in
        *detect_leaks=0*) ;;
        *)
          echo "==$$==ERROR: LeakSanitizer: detected memory leaks"
          echo "SUMMARY: AddressSanitizer: 64 byte(s) leaked in 1 allocation(s)."
          exit 1
          ;;
      esac
      ;;
  esac
  echo "Executed $file in 1 ms"
done
exit 0
