#!/usr/bin/env bash
# Times a text field's right-click menu in the program itself, as the X server sees it, beside
# bench_field_menus on the same server: Kelvandrite started on a collection file of COUNT of the benchmarks'
# specimens (bench/BenchSpectra.h) on a virtual X server of its own at 1600x1000, every row selected
# (a click on a row, Ctrl+A), and its collection window's description right-clicked RUNS times with
# tools/popup-time (the milliseconds from the button press it sends through XTEST to the server's map of the
# menu; Escape closes the menu again); then the benchmark on the same server (QT_QPA_PLATFORM=xcb). It does
# that with xclip owning the clipboard and again with xclip stopped (kill -STOP), and prints each figure with
# the machine's load (uptime) beside it.
#
#   tools/field-menu-time.sh [-n COUNT] [-r RUNS] [-b BUILD]
#
#   -n COUNT  specimens in the file (default 100000); written once to /tmp/kv-time-window-COUNT.kelvandrite
#   -r RUNS   right-clicks of the program's field for each owner (default 10)
#   -b BUILD  the build folder holding src/app/Kelvandrite, bench/bench_field_menus,
#             bench/write_bench_collection and tools/popup-time (default build/test of this checkout)
#
# Needs Xvfb, xdotool and xclip. Only the processes this script starts are ended.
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
runs=10
build="$root/build/test"
while getopts "n:r:b:" option; do
  case "$option" in
    n) count="$OPTARG" ;;
    r) runs="$OPTARG" ;;
    b) build="$OPTARG" ;;
    *) sed -n '2,18p' "$0"; exit 2 ;;
  esac
done
program="$build/src/app/Kelvandrite"
generator="$build/bench/write_bench_collection"
bench="$build/bench/bench_field_menus"
timer="$build/tools/popup-time"
for tool in Xvfb xdotool xclip; do
  command -v "$tool" >/dev/null || { echo "$tool is missing"; exit 2; }
done
for built in "$program" "$generator" "$bench" "$timer"; do
  [ -x "$built" ] || { echo "No $built (build it first)"; exit 2; }
done

file="/tmp/kv-time-window-$count.kelvandrite"

work="$(mktemp -d)"
pid="" owner=""
# At the exit, however it comes (a Ctrl+C too): the program, the clipboard's owner, the window system, the
# work folder and a file left half written go.
finish() {
  [ -z "$pid" ] || kv_window_system_end "$pid"
  [ -z "$owner" ] || kv_window_system_end "$owner"
  kv_window_system_stop
  kv_window_system_remove "$work" "$file.part"
}
kv_window_system_on_exit finish
if [ ! -s "$file" ]; then
  echo "Writing $count specimens to $file"
  "$generator" "$count" "$file.part" && mv "$file.part" "$file" || { echo "The file could not be written"; exit 1; }
fi
load() { uptime | sed 's/.*load average: //'; }

kv_window_system_start --no-window-manager || exit 1

# The clipboard's owner, ended with the run (and by the signal that ends it, which its process group takes).
printf 12 | xclip -quiet -selection clipboard >/dev/null 2>&1 &
owner=$!
sleep 0.5

mkdir -p "$work/config"
# The program and the benchmark keep their runtime and temporary files (Qt's runtime-root) in the work folder.
XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work" TMPDIR="$work" "$program" "$file" >"$work/program.log" 2>&1 </dev/null &
pid=$!
window=""
name="^$(basename "$file" .kelvandrite)\$"
for _ in $(seq 1 600); do
  window="$(xdotool search --all --onlyvisible --pid "$pid" --name "$name" 2>/dev/null | head -n 1)"
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || { echo "The program ended: $(cat "$work/program.log")"; exit 1; }
  sleep 0.2
done
[ -n "$window" ] || { echo "The collection window did not appear"; exit 1; }
sleep 3
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "Collection window ${WIDTH}x${HEIGHT} at $X,$Y"
# Every row selected: a click on a row of the list, then Ctrl+A.
xdotool mousemove $((X + 150)) $((Y + 120)) click 1
sleep 0.5
xdotool key ctrl+a
sleep 3

# Where the benchmark finds the description in a window of the same size.
at="$(KV_BENCH_SHOW_FIELDS=1 KV_BENCH_SPECIMENS=1 QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work" TMPDIR="$work" "$bench" 2>&1 \
  | awk '/^collection_description at/ { print $3 }')"
fx=$((X + ${at%,*}))
fy=$((Y + ${at#*,}))

time_owner() {
  local what="$1" figures=() ms
  for _ in $(seq 1 "$runs"); do
    ms="$("$timer" -t 30000 "$fx" "$fy")" || { echo "$what: no menu opened"; return 1; }
    figures+=("$ms")
    sleep 0.3
    xdotool key Escape
    sleep 0.5
  done
  echo "$what, program's description menu (press to map), ms: ${figures[*]}; load $(load)"
  echo "$what, benchmark on the same server; load $(load):"
  QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work" TMPDIR="$work" "$bench" 2>&1 | grep -o 'collection_description_[a-z_]*=[0-9.e+-]*[kmu]*\|[a-z_]*_menu_ms=[0-9.e+-]*[kmu]*\|[a-z_]*_popup_ms=[0-9.e+-]*[kmu]*\|[a-z_]*_paste_ms=[0-9.e+-]*[kmu]*\|[a-z_]*_pasted_chars=[0-9.e+-]*[kmu]*\|goal_met=[0-9]' | sort -u | tr '\n' ' '
  echo
}
time_owner "xclip answering"
kill -STOP "$owner"
time_owner "xclip stopped"
