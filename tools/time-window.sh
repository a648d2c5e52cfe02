#!/usr/bin/env bash
# Times the program itself as a user drives it: Kelvandrite started on a collection file of the benchmarks'
# reflective 10-nm specimens (380-780 nm, bench/BenchSpectra.h), on a virtual X server of its own at
# 1600x1000, the collection window at its default size (1020x779) with both graphs shown. Through the window
# system (xdotool), it clicks a row of the list and gives Ctrl+A (Select All), then chooses another
# illuminant in the Colorimetry page's Illuminant popup with every row selected (click, Down or Up, Return).
# Each step is timed from its key to the last processor time of the program: /proc/PID/stat's utime+stime
# is read every few milliseconds until it has not grown for a second, and the time of its last growth after
# the key is the step's time. It does that for the curves drawn in line colours and again, in a second start
# of the program, in the specimens' own colours (the Spectral Graph preference "Specimen colour", which the
# program applies to every specimen it opens).
#
#   tools/time-window.sh [-n COUNT] [-r RUNS] [-b BUILD] [-c line|own|both|none] [-s] [-k]
#
#   -n COUNT  specimens in the file (default 1000000); the file is written once, in /tmp, and kept (delete
#             /tmp/kv-time-window-COUNT.kelvandrite to have it written again)
#   -r RUNS   how many times each step is timed in one start of the program (default 2)
#   -b BUILD  the build folder holding src/app/Kelvandrite and bench/write_bench_collection
#             (default build/test of this checkout; configure it with the benchmarks, then
#             cmake --build BUILD --target kelvandrite write_bench_collection)
#   -c WHICH  the colourings to time (default both; none for the search alone)
#   -s        also the spectral search, in a start of its own: ten rows of the list copied (a click, Shift+Down
#             nine times, Ctrl+C), the Spectral Search window opened from the Tools window, the ten pasted
#             into its reference list (a click, Ctrl+V), and a click on Search timed: COUNT candidates against
#             ten references
#   -k        keep a picture of the screen after each step beside the file (.xwd, XWD format)
#
# Prints one line a step: the step, the seconds from the key to the last processor time, the processor
# seconds the program used, the growth of its resident memory, and the machine's load (uptime) before the
# step. Needs Xvfb and xdotool (scripts/deps.sh installs both). Only the processes this script starts are
# ended.
#
# Ends with status 2 where it is given wrongly or something it needs is missing, and with status 1 where a
# run fails: the window system, a window or the program's quiet not coming, or a file or folder of its own in
# TMPDIR (the program's settings, the fifo of its waits) that cannot be written, which is said on standard
# error, naming it and why, before a step is timed under a label that its settings do not meet.
set -uo pipefail
# The run as a child of this process, which ends whatever it leaves and removes its temporary files however it
# ends (scripts/window-system.sh). The guard stands before anything runs: this script's folder is found
# without a command, as a signal that comes while the shell waits for one can be passed over.
here="${0%/*}"
[ "$here" != "$0" ] || here=.
. "$here/../scripts/window-system.sh"
kv_window_system_guard "$@"
root="$(cd "$here/.." && pwd)"
count=1000000
runs=2
build="$root/build/test"
colourings="both"
search=""
keep=""
while getopts "n:r:b:c:sk" option; do
  case "$option" in
    n) count="$OPTARG" ;;
    r) runs="$OPTARG" ;;
    b) build="$OPTARG" ;;
    c) colourings="$OPTARG" ;;
    s) search=1 ;;
    k) keep=1 ;;
    *) sed -n '2,36p' "$0"; exit 2 ;;
  esac
done
# The limits from the environment, refused before anything runs where they are not whole seconds: how long
# the program may take to go quiet, and a window to show (one that never does fails the timing, saying which
# it awaited).
. "$root/tools/program-clock.sh"
limit_seconds KV_QUIET_LIMIT_S 120 quiet_limit_s || exit 2
limit_seconds KV_WINDOW_LIMIT_S 120 window_limit_s || exit 2
program="$build/src/app/Kelvandrite"
generator="$build/bench/write_bench_collection"
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/deps.sh installs it)"; exit 2; }
done
[ -x "$program" ] || { echo "No program at $program (build the target kelvandrite)"; exit 2; }
[ -x "$generator" ] || { echo "No $generator (build the target write_bench_collection)"; exit 2; }
case "$colourings" in
  both) colourings="line own" ;;
  none) colourings="" ;;
  line | own) ;;
  *) echo "-c takes line, own, both or none"; exit 2 ;;
esac

file="/tmp/kv-time-window-$count.kelvandrite"

work="$(mktemp -d)"
pid=""
# At the exit, however it comes (a Ctrl+C too): the program, the window system, the work folder and a file
# left half written go.
finish() {
  [ -z "$pid" ] || kv_window_system_end "$pid"
  kv_window_system_stop
  kv_window_system_remove "$work" "$file.part"
}
kv_window_system_on_exit finish

if [ ! -s "$file" ]; then
  echo "Writing $count specimens to $file"
  "$generator" "$count" "$file.part" && mv "$file.part" "$file" || { echo "The file could not be written"; exit 1; }
fi
# A fifo that could not be made would be a file, where every wait's read returns at once and polls the
# program's clock in a loop, beside the program the steps time.
written "the fifo of the waits $work/never" mkfifo "$work/never" || exit 1
exec {never}<>"$work/never" # open at both ends, never written: read -t on it sleeps without a process

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"; }

# One timed step: the xdotool arguments of its key are given; prints the step's line.
timed_key() {
  local step="$1"
  shift
  local before_load rss0
  local start=(key "$@")
  [ "$1" = click ] && start=(click 1)
  before_load="$(load)"
  rss0="$(rss_kb)"
  read_ticks
  local ticks0="$now_ticks"
  micros
  local t0="$now_us"
  xdotool "${start[@]}"
  await_quiet 1000 "$step" "$ticks0" || exit 1
  awk -v step="$step" -v n="$count" -v a="$last_us" -v b="$t0" -v u="$used" -v r0="$rss0" -v r1="$(rss_kb)" \
    -v l="$before_load" -v tck="$(getconf CLK_TCK)" \
    'BEGIN { printf "%-34s %9d  %7.3f s  processor %7.2f s  RSS %+7.0f MB  load %s\n", step, n, (a - b) / 1e6, u / tck, (r1 - r0) / 1024, l }'
  if [ -n "$keep" ]; then
    cp "$work/Xvfb_screen0" "${file%.kelvandrite}-$(echo "$step" | tr ' ,' '__').xwd"
  fi
}

# Window coordinates of the collection window's parts at its default size: their places in the window's
# layout, below the menu bar (20 pixels).
click_at() { xdotool mousemove --window "$window" "$1" $(($2 + 20)) click 1; }
rest_pointer() { xdotool mousemove --window "$window" 1015 775; } # the window's background: no tooltip

echo "Program $program; file $file ($count specimens); load $(load)"
# The server's screen in a file only when pictures are kept: a screen in a mapped file costs the server
# more at every paint, and the program waits for the server.
keep_screen=()
[ -n "$keep" ] && keep_screen=(--keep-screen "$work")
kv_window_system_start --no-window-manager "${keep_screen[@]}" || exit 1

# Starts the program on the file with settings of its own (the window at its default size, the preferences
# at their defaults but for the colouring of the curves, line or own) and waits until the collection window
# is shown and the program idle; sets pid and window.
start_program() {
  local colouring="$1"
  config="$work/config-$colouring-$RANDOM"
  # Settings that were not written would leave the program at its defaults (curves in line colours) under
  # another label: no start, and the run fails.
  written "the settings folder $config" mkdir -p "$config" || exit 1
  if [ "$colouring" = own ]; then
    written "the own-colours preferences file $config/Kelvandrite 5 Preferences" \
      own_colours_preferences "$config/Kelvandrite 5 Preferences" || exit 1
  fi
  XDG_CONFIG_HOME="$config" XDG_RUNTIME_DIR="$work" TMPDIR="$work" "$program" "$file" >"$work/program-$colouring.log" 2>&1 </dev/null &
  pid=$!
  micros
  opened="$now_us"
  # Opened: the collection window shown (named after the file) and the program idle for 2 s. The window is
  # looked up again then, as windows shown during the opening may have gone.
  window="$(find_window "^$(basename "$file" .kelvandrite)\$")" || exit 1
  read_ticks
  await_quiet 2000 "the opening of $file" "$now_ticks" || exit 1
  window="$(find_window "^$(basename "$file" .kelvandrite)\$")" || exit 1
  geometry="$(xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')"
  awk -v a="$last_us" -v b="$opened" -v g="$geometry" -v c="$colouring" \
    'BEGIN { printf "Opened in %.2f s (curves in %s colours), window %s\n", (a - b) / 1e6, c == "own" ? "the specimens own" : "line", g }'
  [ "$geometry" = 1020x779 ] || echo "Warning: the window is not at its default size 1020x779"
}
own_colours_preferences() { printf 'COLLECTION_DRAW_WITH_SPECIMEN_COLOR\t"TRUE"\n' >"$1"; }
stop_program() {
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=""
}
# The program's shown window of that name (a regular expression), waited for by the clock (at most
# window_limit_s, however busy the machine: a count of looks would stretch with the load).
find_window() {
  local found="" deadline
  micros
  deadline=$((now_us + window_limit_s * 1000000))
  while :; do
    found="$(xdotool search --all --onlyvisible --pid "$pid" --name "$1" 2>/dev/null | head -n 1)"
    [ -n "$found" ] && break
    kill -0 "$pid" 2>/dev/null || { echo "The program ended while awaiting its window $1: $(cat "$work"/program-*.log)" >&2; return 1; }
    micros
    if ((now_us >= deadline)); then
      echo "No window of the program named $1 showed within $window_limit_s s" >&2
      return 1
    fi
    read -r -t 0.2 -u "$never"
  done
  echo "$found"
}
idle() {
  read_ticks
  await_quiet 1000 "the program to settle between steps" "$now_ticks" || exit 1
}

for colouring in $colourings; do
  start_program "$colouring"
  for run in $(seq 1 "$runs"); do
    # A click on a row of the list: one row selected, the list focused.
    click_at 120 400
    rest_pointer
    idle
    timed_key "Select All ($colouring colours)" ctrl+a
    # The Illuminant popup opened with a click, the next illuminant (or back the previous one) picked with
    # the arrow key, and Return timed.
    click_at 953 360
    rest_pointer
    sleep 0.5
    if [ $((run % 2)) = 1 ]; then xdotool key Down; else xdotool key Up; fi
    sleep 0.3
    timed_key "Illuminant ($colouring colours)" Return
  done
  stop_program
done

if [ -n "$search" ]; then
  start_program line
  collection="$window"
  # Ten rows copied from the list.
  click_at 120 400
  rest_pointer
  idle
  xdotool key --repeat 9 --delay 50 shift+Down
  idle
  xdotool key ctrl+c
  idle
  # Spectral Search, the last but one button of the Tools window.
  tools="$(find_window '^Tools$')" || exit 1
  xdotool mousemove --window "$tools" 74 217 click 1
  window="$(find_window '^Search$')" || { echo "The search window did not open"; exit 1; }
  idle
  # Its reference list clicked and the rows pasted into it.
  click_at 430 440
  rest_pointer
  idle
  xdotool key ctrl+v
  idle
  for run in $(seq 1 "$runs"); do
    xdotool mousemove --window "$window" 570 $((631 + 20))
    timed_key "Search, 10 references" click
    rest_pointer
    idle
  done
  stop_program
fi
