#!/usr/bin/env bash
# Times File > Import in the program itself as a user gives it, under a window manager, beside the benchmark
# that times the same command (bench_cgats_import's BM_CgatsFileImportCommand), in turns, on the same bytes
# (bench/BenchCgatsFiles.h, written by write_bench_cgats). Both run on one virtual X server (Xvfb at
# 1600x1000) with openbox managing it (scripts/window-system.sh).
#
# The program: started with settings of its own, its palette's File menu opened from the keyboard (Alt+F,
# Down twice to Import, Right to its File..., Return), the path typed into the file dialog's name field, and
# Return timed, from the key to the last processor time of the program (/proc/PID/stat, read every few
# milliseconds until it has not grown for a second, as tools/time-window.sh does, at most 120 s or
# KV_QUIET_LIMIT_S, each wait named when it fails; each window awaited at most 60 s or KV_WINDOW_LIMIT_S,
# named when it does not show); a Return that leaves the
# dialog standing is given again, at most three in all, and the one that closes it is timed. Each start first imports
# a file of 100 specimens once, untimed (the process's first window costs more than any later one, and the
# benchmark leaves it out too), then a file of 100 and then the file of COUNT, each timed.
#
#   tools/time-import.sh [-n COUNT] [-k ROUNDS] [-l pairs|xrite] [-b BUILD]
#
#   -n COUNT   specimens in the large file: 100000 (the default) or 1000000, the sizes the benchmark runs
#   -k ROUNDS  rounds (default 5): in each, the program and the benchmark once, the program first in odd
#              rounds
#   -l LAYOUT  the file's layout (default pairs)
#   -b BUILD   the build folder (default build/test), with kelvandrite, write_bench_cgats and
#              bench_cgats_import built
#
# Prints a line for each timing with the machine's load before it, then the medians. Needs Xvfb, openbox
# and xdotool (scripts/deps.sh installs them). Only the processes this script starts are ended.
#
# Ends with status 2 where it is given wrongly or something it needs is missing, and with status 1 where a
# run fails: the window system, a window or the program's quiet not coming, or a file of its own in TMPDIR
# (the copy of a file to import, a result, the fifo of its waits) that cannot be written, which is said on
# standard error, naming it and why, before a time is printed for what its label does not name.
set -uo pipefail
# The run as a child of this process, which ends whatever it leaves and removes its temporary files however it
# ends (scripts/window-system.sh). The guard stands before anything runs: this script's folder is found
# without a command, as a signal that comes while the shell waits for one can be passed over.
here="${0%/*}"
[ "$here" != "$0" ] || here=.
. "$here/../scripts/window-system.sh"
kv_window_system_guard "$@"
root="$(cd "$here/.." && pwd)"
count=100000
rounds=5
layout=pairs
build="$root/build/test"
while getopts "n:k:l:b:" option; do
  case "$option" in
    n) count="$OPTARG"
       [[ "$count" == 100000 || "$count" == 1000000 ]] || { echo "-n takes 100000 or 1000000" >&2; exit 2; } ;;
    k) rounds="$OPTARG" ;;
    l) layout="$OPTARG" ;;
    b) build="$OPTARG" ;;
    *) sed -n '2,32p' "$0"; exit 2 ;;
  esac
done
# The limits from the environment, refused before anything runs where they are not whole seconds: how long
# the program may take to go quiet, and a window to show (one that never does fails the timing, saying which
# it awaited).
. "$root/tools/program-clock.sh"
limit_seconds KV_QUIET_LIMIT_S 120 quiet_limit_s || exit 2
limit_seconds KV_WINDOW_LIMIT_S 60 window_limit_s || exit 2
program="$build/src/app/Kelvandrite"
writer="$build/bench/write_bench_cgats"
bench="$build/bench/bench_cgats_import"
for tool in Xvfb openbox xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/deps.sh installs it)"; exit 2; }
done
for f in "$program" "$writer" "$bench"; do
  [ -x "$f" ] || { echo "No $f (build the targets kelvandrite, write_bench_cgats and bench_cgats_import)"; exit 2; }
done
case "$layout" in pairs) index=0 ;; xrite) index=1 ;; *) echo "-l takes pairs or xrite"; exit 2 ;; esac

work="$(mktemp -d)"
pid=""
# At the exit, however it comes (a Ctrl+C too): the program, the window system and the work folder go.
finish() {
  [ -z "$pid" ] || kv_window_system_end "$pid"
  kv_window_system_stop
  kv_window_system_remove "$work"
}
kv_window_system_on_exit finish
kv_window_system_start || exit 1
# A fifo that could not be made would be a file, where every wait's read returns at once and polls the
# program's clock in a loop, beside the program the imports time.
written "the fifo of the waits $work/never" mkfifo "$work/never" || exit 1
exec {never}<>"$work/never" # open at both ends, never written: read -t on it sleeps without a process

"$writer" "$layout" 100 "$work/small.txt" && "$writer" "$layout" "$count" "$work/large.txt" ||
  { echo "The files could not be written"; exit 1; }

# The program's shown window whose name matches $1, waited for by the clock (at most window_limit_s).
find_window() {
  local found="" deadline
  micros
  deadline=$((now_us + window_limit_s * 1000000))
  while :; do
    found="$(xdotool search --all --onlyvisible --pid "$pid" --name "$1" 2>/dev/null | head -n 1)"
    [ -n "$found" ] && break
    kill -0 "$pid" 2>/dev/null || { echo "The program ended while awaiting its window $1: $(cat "$work/program.log")" >&2; return 1; }
    micros
    if ((now_us >= deadline)); then
      echo "No window of the program named $1 showed within $window_limit_s s" >&2
      return 1
    fi
    read -r -t 0.05 -u "$never"
  done
  echo "$found"
}

# File > Import of file from the palette, as a user gives it; with "timed", prints the seconds from the
# Return in the file dialog to the program's last processor time.
import_file() {
  local file="$1" timed="${2:-}" tools dialog t0
  tools="$(find_window '^Tools$')" || return 1
  xdotool windowactivate --sync "$tools"
  xdotool key alt+f
  xdotool key Down Down Right Return
  dialog="$(find_window '^Import$')" || { echo "The file dialog did not open" >&2; return 1; }
  xdotool windowactivate --sync "$dialog"
  idle_before_key "the file dialog of $file, before the path is typed" || return 1
  xdotool type --delay 0 "$file"
  idle_before_key "the file dialog with $file typed in it" || return 1
  # The first Return can go to the name field's completer, which a busy machine shows late, and leave the
  # dialog standing with the path in its field: Return is given again (a few times at most) while it stands
  # once the program has been idle a while (a program merely kept from running has not taken the first
  # yet), and the time is taken from the Return that closed it.
  local returns=0 settled ticks
  while :; do
    micros
    t0="$now_us"
    xdotool key Return
    returns=$((returns + 1))
    await_quiet 1000 "the import of $file after Return $returns" || return 1
    shown "$dialog" || break
    # The last growth stays the one already seen where the longer look sees none (wait_idle's used counts
    # from 0 here: the processor time itself).
    settled="$last_us" ticks="$used"
    await_quiet 2000 "the longer look at the import of $file after Return $returns, the file dialog still standing" ||
      return 1
    [ "$used" = "$ticks" ] && last_us="$settled"
    shown "$dialog" || break
    if ((returns == 3)); then
      echo "The file dialog still stands after $returns Returns with $file typed in it" >&2
      return 1
    fi
    echo "The file dialog still stands after Return $returns with $file typed in it; Return again" >&2
    xdotool windowactivate --sync "$dialog"
  done
  if ! find_window "^$(basename "$file")[*]?$" >/dev/null; then
    echo "No window of $file; the program's windows:" >&2
    local w
    for w in $(xdotool search --all --onlyvisible --pid "$pid" --name . 2>/dev/null); do
      echo "  $(xdotool getwindowname "$w")" >&2
    done
    return 1
  fi
  [ -n "$timed" ] && awk -v a="$last_us" -v b="$t0" 'BEGIN { printf "%.3f\n", (a - b) / 1e6 }'
  return 0
}
idle_before_key() { await_quiet 300 "$1"; }
# The file dialog $1 is still shown.
shown() { xdotool search --all --onlyvisible --pid "$pid" --name '^Import$' 2>/dev/null | grep -qFx "$1"; }

# The program and the benchmark keep what they make for a while (their runtime and temporary files) in the
# work folder, which goes at the exit however it comes: one ended by a Ctrl+C leaves nothing elsewhere.
run_program() {
  local config="$work/config-$RANDOM" small large copy
  written "the settings folder $config" mkdir -p "$config" || return 1
  XDG_CONFIG_HOME="$config" XDG_RUNTIME_DIR="$work" TMPDIR="$work" "$program" >"$work/program.log" 2>&1 </dev/null &
  pid=$!
  find_window '^Tools$' >/dev/null || return 1
  await_quiet 1000 "the program's start" || return 1
  # Each import its own copy: a file of the name of a window already open is refused; and a copy cut short
  # would be timed as the whole file.
  copy="$work/warm-$RANDOM.txt"
  written "the copy $copy of $work/small.txt" cp "$work/small.txt" "$copy" || return 1
  import_file "$copy" || return 1
  copy="$work/small-$RANDOM.txt"
  written "the copy $copy of $work/small.txt" cp "$work/small.txt" "$copy" || return 1
  small="$(import_file "$copy" timed)" || return 1
  copy="$work/large-$RANDOM.txt"
  written "the copy $copy of $work/large.txt" cp "$work/large.txt" "$copy" || return 1
  large="$(import_file "$copy" timed)" || return 1
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=""
  program_small="$small"
  program_large="$large"
}

run_bench() {
  local out
  out="$(KV_WINDOW_MANAGER=openbox QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work" TMPDIR="$work" "$bench" --benchmark_filter="BM_CgatsFileImportCommand/$index/$count/" \
    --benchmark_format=json 2>"$work/bench.log")" || { echo "The benchmark failed: $(cat "$work/bench.log")" >&2; return 1; }
  env --block-signal=INT,TERM,HUP python3 -c '
import signal  # held back by env until a Ctrl+C ends this as it ends the shell: by SIGINT, not by an exception
if signal.getsignal(signal.SIGINT) is signal.default_int_handler:
    signal.signal(signal.SIGINT, signal.SIG_DFL)
signal.pthread_sigmask(signal.SIG_UNBLOCK, (signal.SIGINT, signal.SIGTERM, signal.SIGHUP))
import json, sys
b = [r for r in json.loads(sys.argv[1])["benchmarks"] if r.get("run_type") == "iteration"][0]
print("%.3f %.3f %.3f" % (b["small_file_command_s"], b["real_time"] / 1e3, b["reader_s"]))' "$out"
}

echo "File > Import, $layout, 100 and $count specimens, under openbox on $DISPLAY; $rounds rounds"
results="$work/results"
# A result that was not kept would leave the medians over fewer rounds than the rows say.
result() { echo "$*" >>"$results"; }
for round in $(seq 1 "$rounds"); do
  order="program bench"
  [ $((round % 2)) = 0 ] && order="bench program"
  for side in $order; do
    before="$(load)"
    if [ "$side" = program ]; then
      run_program || exit 1
      small="$program_small"
      large="$program_large"
      printf 'round %d program    100: %s s  %d: %s s                  load %s\n' "$round" "$small" "$count" "$large" "$before"
      written "the result of round $round to $results" result program "$small" "$large" || exit 1
    else
      r="$(run_bench)" || exit 1
      read -r small large reader <<<"$r"
      printf 'round %d benchmark  100: %s s  %d: %s s  reader %s s  load %s\n' "$round" "$small" "$count" "$large" "$reader" "$before"
      written "the result of round $round to $results" result bench "$small" "$large" "$reader" || exit 1
    fi
  done
done
env --block-signal=INT,TERM,HUP python3 - "$results" "$count" <<'EOF'
import signal  # held back by env until a Ctrl+C ends this as it ends the shell: by SIGINT, not by an exception
if signal.getsignal(signal.SIGINT) is signal.default_int_handler:
    signal.signal(signal.SIGINT, signal.SIG_DFL)
signal.pthread_sigmask(signal.SIG_UNBLOCK, (signal.SIGINT, signal.SIGTERM, signal.SIGHUP))
import statistics, sys
rows = [l.split() for l in open(sys.argv[1])]
def med(side, i): return statistics.median(float(r[i]) for r in rows if r[0] == side)
p100, b100, pn, bn = med("program", 1), med("bench", 1), med("program", 2), med("bench", 2)
print("medians: 100: program %.3f s, benchmark %.3f s (benchmark/program %.2f); %s: program %.3f s, benchmark %.3f s (%.2f); reader %.3f s, program/reader %.2f, benchmark/reader %.2f"
      % (p100, b100, b100 / p100, sys.argv[2], pn, bn, bn / pn, med("bench", 3), pn / med("bench", 3), bn / med("bench", 3)))
EOF
