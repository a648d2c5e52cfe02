#!/usr/bin/env bash
# Starts Kelvandrite through scripts/run on a virtual X server of its own, waits until its window is drawn,
# keeps a picture of the screen and ends the program and the server. Only the processes this script started
# are looked at and ended, so another copy of the program on the same machine is left alone.
#
#   tools/start-window-picture.sh <picture.xwd> [log file]
#
# The picture is the server's frame buffer as an XWD file (no screen-grabbing tool needed). The output of
# scripts/run goes to the log file (default: beside the picture, .log). Exits 0 once the picture is taken.
set -uo pipefail
[ -n "${1:-}" ] || { echo "usage: tools/start-window-picture.sh <picture.xwd> [log file]" >&2; exit 2; }
# Nothing runs before the installation check and the guard stand: this script's folder is found without a
# command, as a signal that comes while the shell waits for one can be passed over.
here="${0%/*}"
[ "$here" != "$0" ] || here=.
. "$here/../scripts/window-system.sh"
# What scripts/run would install, installed first, here, where sudo can ask for its password at the terminal:
# the guarded run has no terminal, and scripts/run then finds nothing missing. The check (about 50 dpkg-query)
# runs beside the shell (kv_window_system_at_terminal), so that INT, TERM or HUP meanwhile, to this process
# alone too, ends the tool at once by the signal.
kv_window_system_guarded ||
  kv_window_system_at_terminal "$BASH" -c '. "$1" && kv_install_missing' kv-install "$here/../scripts/deps.sh" ||
  exit 1
# The run as a child of this process, which ends whatever it leaves and removes its temporary files however it
# ends (scripts/window-system.sh).
kv_window_system_guard "$@"
root="$(cd "$here/.." && pwd)"
picture="$1"
log="${2:-${picture%.*}.log}"
width=1600
height=1000
build_seconds=3600 # the first build of a new machine, with time to spare
draw_seconds=120

work="$(mktemp -d)"
program=""
alive() { kv_window_system_alive "$@"; } # running, not merely waiting to be reaped
# At the exit, however it comes (a Ctrl+C too): the program, the window system and the work folder go.
finish() {
  # Compilers that scripts/run left building go with the rest of the run's process group, which the guard
  # ends once this has.
  if [ -n "$program" ] && alive "$program"; then
    kv_window_system_end "$program"
  fi
  kv_window_system_stop
  kv_window_system_remove "$work"
}
kv_window_system_on_exit finish
fail() {
  echo "$1"
  [ -f "$log" ] && tail -n 40 "$log"
  exit 1
}

# The server picks a display that is free and writes its number once it takes connections. A black root
# window, so that a screen still black is a window not yet drawn.
kv_window_system_start --no-window-manager --keep-screen "$work" || fail "No virtual X server."
echo "Virtual screen $DISPLAY (${width}x${height})"

# scripts/run builds the program if need be and then becomes it (exec): its process id is the program's. It
# keeps its runtime and temporary files (Qt's runtime-root) in the work folder.
XDG_RUNTIME_DIR="$work" TMPDIR="$work" "$root/scripts/run" >"$log" 2>&1 </dev/null &
program=$!
started=""
for _ in $(seq 1 "$build_seconds"); do
  alive "$program" || break
  case "$(readlink "/proc/$program/exe" 2>/dev/null)" in
    */Kelvandrite) started=1; break ;;
  esac
  sleep 1
done
[ -n "$started" ] || fail "The program never started (scripts/run ended or took over ${build_seconds} s)."
echo "The program is running (process $program)"

# Drawn: something on the black screen, and the same picture twice a second apart.
frame="$work/Xvfb_screen0"
pixels=$((width * height * 4))
previous=""
drawn=""
for _ in $(seq 1 "$draw_seconds"); do
  sleep 1
  alive "$program" || fail "The program ended by itself before its window was drawn."
  [ "$(tail -c "$pixels" "$frame" | tr -d '\000' | head -c 1 | wc -c)" -gt 0 ] || continue
  current="$(tail -c "$pixels" "$frame" | md5sum)"
  if [ "$current" = "$previous" ]; then
    drawn=1
    break
  fi
  previous="$current"
done
[ -n "$drawn" ] || fail "The window was not drawn within ${draw_seconds} s of the start."
cp "$frame" "$picture"
echo "Window drawn; the screen is kept as $picture"

kill "$program"
wait "$program" 2>/dev/null
program=""
exit 0
