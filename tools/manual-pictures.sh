#!/usr/bin/env bash
# Makes the pictures of the README and the manual from the program itself: Kelvandrite on a virtual X server
# of its own at 1600x1000 under openbox, first at its start (the start window and the tool palette), then
# started on a collection file of 12 reflective specimens (the benchmarks' generator, bench/BenchSpectra.h)
# with every specimen selected, so that its spectrum graph and a*b* diagram show their curves and points.
# Each picture is the server's whole screen as a PNG. Only the processes this script started are ended.
#
#   tools/manual-pictures.sh [-b BUILD] [-o FOLDER]
#
#   -b BUILD   the build folder holding src/app/Kelvandrite and bench/write_bench_collection (default
#              build/d; cmake --build BUILD --target kelvandrite write_bench_collection)
#   -o FOLDER  where the pictures go (default docs/images): start-window.png and collection-window.png
#
# Needs Xvfb, openbox and xdotool (scripts/deps.sh installs them) and python3, which turns the screen (an XWD
# file) into a PNG. Ends with status 2 where it is given wrongly or something is missing, 1 where the program
# or a window does not come.
set -uo pipefail
here="${0%/*}"
[ "$here" != "$0" ] || here=.
. "$here/../scripts/window-system.sh"
kv_window_system_guard "$@"
root="$(cd "$here/.." && pwd)"
build="$root/build/d"
out="$root/docs/images"
while getopts "b:o:" option; do
  case "$option" in
    b) build="$OPTARG" ;;
    o) out="$OPTARG" ;;
    *) sed -n '2,16p' "$0"; exit 2 ;;
  esac
done
program="$build/src/app/Kelvandrite"
generator="$build/bench/write_bench_collection"
for tool in Xvfb openbox xdotool python3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing"; exit 2; }
done
[ -x "$program" ] || { echo "No program at $program (build the target kelvandrite)"; exit 2; }
[ -x "$generator" ] || { echo "No $generator (build the target write_bench_collection)"; exit 2; }
mkdir -p "$out" || exit 2
width=1600
height=1000
draw_seconds=120

work="$(mktemp -d)"
pid=""
finish() {
  [ -z "$pid" ] || kv_window_system_end "$pid"
  kv_window_system_stop
  kv_window_system_remove "$work"
}
kv_window_system_on_exit finish

kv_window_system_start --keep-screen "$work" || { echo "No virtual X server."; exit 1; }
frame="$work/Xvfb_screen0"

# Waits until the screen is the same picture twice a second apart, the program still running.
await_drawn() {
  local previous="" current
  for _ in $(seq 1 "$draw_seconds"); do
    sleep 1
    kill -0 "$pid" 2>/dev/null || { echo "The program ended: $(cat "$work/program.log")"; return 1; }
    current="$(md5sum <"$frame")"
    [ "$current" = "$previous" ] && return 0
    previous="$current"
  done
  echo "The screen did not settle within $draw_seconds s"
  return 1
}
# The program's shown window of that name (a regular expression).
find_window() {
  local found
  for _ in $(seq 1 $((draw_seconds * 5))); do
    found="$(xdotool search --all --onlyvisible --pid "$pid" --name "$1" 2>/dev/null | head -n 1)"
    [ -n "$found" ] && { echo "$found"; return 0; }
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  echo "No window named $1 showed" >&2
  return 1
}
# The program with settings of its own (its windows at their first places), on the files given.
start_program() {
  mkdir -p "$work/config" || return 1
  XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work" TMPDIR="$work" "$program" "$@" \
    >"$work/program.log" 2>&1 </dev/null &
  pid=$!
}
stop_program() {
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=""
  rm -rf "$work/config"
}
# The screen's XWD file as a PNG: 32-bit pixels as Xvfb keeps them, each row filtered against the one above.
picture() {
  env --block-signal=INT,TERM,HUP python3 - "$frame" "$1" <<'EOF' || return 1
import signal  # held back by env until a Ctrl+C ends this as it ends the shell: by SIGINT, not by an exception
if signal.getsignal(signal.SIGINT) is signal.default_int_handler:
    signal.signal(signal.SIGINT, signal.SIG_DFL)
signal.pthread_sigmask(signal.SIG_UNBLOCK, (signal.SIGINT, signal.SIGTERM, signal.SIGHUP))
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
fields = struct.unpack(">25I", data[:100])
header, width, height, order, bpp, stride, ncolours = fields[0], fields[4], fields[5], fields[7], fields[11], fields[12], fields[19]
if bpp != 32:
    sys.exit(f"{bpp} bits a pixel: only 32 are read")
pixels = data[header + 12 * ncolours:]
rows, above = [], bytes(width * 3)
for y in range(height):
    line = pixels[y * stride:y * stride + width * 4]
    b, g, r = (line[0::4], line[1::4], line[2::4]) if order == 0 else (line[3::4], line[2::4], line[1::4])
    rgb = bytearray(width * 3)
    rgb[0::3], rgb[1::3], rgb[2::3] = r, g, b
    up = bytes((p - q) & 0xFF for p, q in zip(rgb, above))
    rows.append(b"\x02" + up)
    above = bytes(rgb)
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
# Written whole: a signal meanwhile waits until the file is closed.
signal.pthread_sigmask(signal.SIG_BLOCK, (signal.SIGINT, signal.SIGTERM, signal.SIGHUP))
with open(sys.argv[2], "wb") as f:
    f.write(png)
signal.pthread_sigmask(signal.SIG_UNBLOCK, (signal.SIGINT, signal.SIGTERM, signal.SIGHUP))
EOF
  echo "$1: $(stat -c %s "$1") bytes"
}

# The start: the start window and the tool palette.
start_program || exit 1
find_window '.' >/dev/null || exit 1
xdotool mousemove "$((width - 1))" "$((height - 1))" # the pointer off the windows
await_drawn || exit 1
picture "$out/start-window.png" || exit 1
stop_program

# A collection of 12 specimens, every one selected: a click on the first row, then Select All.
file="$work/Sample chart.kelvandrite"
"$generator" 12 "$file" >/dev/null || { echo "The collection file could not be written"; exit 1; }
start_program "$file" || exit 1
window="$(find_window '^Sample chart$')" || exit 1
await_drawn || exit 1
# The list's first rows stand at 120, 400 of the window at its default size, below the menu bar (20 pixels).
xdotool mousemove --window "$window" 120 420 click 1
sleep 0.5
xdotool key ctrl+a
xdotool mousemove "$((width - 1))" "$((height - 1))" # off the windows: no tool tip
await_drawn || exit 1
picture "$out/collection-window.png" || exit 1
stop_program
exit 0
