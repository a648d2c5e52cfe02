# A virtual X server with a window manager over it, as users meet the program: Xvfb at 1600x1000 on a display
# number it chooses itself (one that is free), and openbox managing it. Sourced by scripts/test for the
# benchmarks of shown windows, and by the tools that time the program through the window system.
#
#   kv_window_system_start   starts both, waits until each is ready, exports DISPLAY; returns 1 with the
#                            cause on standard error when either does not come up within 30 s
#   kv_window_system_stop    ends both (only the two processes started here), whatever state they are in,
#                            and gives DISPLAY back its value from before the start
#
# Readiness is what each says of itself, not a guess of time: Xvfb writes its display number to -displayfd
# once it takes clients, and openbox runs its --startup command once it manages the screen (it has then
# taken the window manager's selection and set _NET_SUPPORTING_WM_CHECK). Both are read through fifos with
# a deadline, so a server that never comes up fails the run instead of hanging it.
kv_window_system_xvfb=""
kv_window_system_wm=""
kv_window_system_dir=""
kv_window_system_display_before=""

kv_window_system_stop() {
  local p
  for p in "$kv_window_system_wm" "$kv_window_system_xvfb"; do
    [ -n "$p" ] || continue
    kill "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
  done
  kv_window_system_wm=""
  kv_window_system_xvfb=""
  [ -n "$kv_window_system_dir" ] && rm -rf "$kv_window_system_dir"
  kv_window_system_dir=""
  # The display that was named before, if any: what runs afterwards does not meet a server that is gone.
  if [ -n "$kv_window_system_display_before" ]; then
    export DISPLAY="${kv_window_system_display_before#:set:}"
  else
    unset DISPLAY
  fi
  kv_window_system_display_before=""
  return 0
}

# Reads a line from the fifo open on descriptor $1 into kv_window_system_line, for at most 30 s, and gives up
# at once when process $2, which is to write it, has ended.
kv_window_system_await() {
  local i
  kv_window_system_line=""
  for ((i = 0; i < 300; i++)); do
    read -r -t 0.1 -u "$1" kv_window_system_line && return 0
    kill -0 "$2" 2>/dev/null || return 1
  done
  return 1
}

kv_window_system_start() {
  local fbdir=() number="" ready=""
  [ "${1:-}" = "--keep-screen" ] && fbdir=(-fbdir "$2")
  local tool
  for tool in Xvfb openbox; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/deps.sh installs it)" >&2; return 1; }
  done
  kv_window_system_display_before="${DISPLAY+:set:$DISPLAY}"
  kv_window_system_dir="$(mktemp -d "${TMPDIR:-/tmp}/kv-window-system.XXXXXX")" || return 1
  local dir="$kv_window_system_dir"
  mkfifo "$dir/display" "$dir/ready" || return 1
  # Opened at both ends here, so that neither open waits for the other side and a server that dies before
  # writing leaves the read to its deadline.
  local display_fd ready_fd
  exec {display_fd}<>"$dir/display" {ready_fd}<>"$dir/ready"
  Xvfb -displayfd 3 -screen 0 1600x1000x24 "${fbdir[@]}" -br -nolisten tcp 3>"$dir/display" \
    >"$dir/xvfb.log" 2>&1 </dev/null &
  kv_window_system_xvfb=$!
  kv_window_system_await "$display_fd" "$kv_window_system_xvfb" && number="$kv_window_system_line"
  if [ -z "$number" ]; then
    echo "The virtual X server did not start: $(cat "$dir/xvfb.log")" >&2
    exec {display_fd}<&- {ready_fd}<&-
    kv_window_system_stop
    return 1
  fi
  export DISPLAY=":$number"
  openbox --sm-disable --startup "sh -c 'echo ready >\"$dir/ready\"'" >"$dir/openbox.log" 2>&1 </dev/null &
  kv_window_system_wm=$!
  kv_window_system_await "$ready_fd" "$kv_window_system_wm" && ready="$kv_window_system_line"
  exec {display_fd}<&- {ready_fd}<&-
  if [ "$ready" != ready ]; then
    echo "The window manager did not start on $DISPLAY: $(cat "$dir/openbox.log")" >&2
    kv_window_system_stop
    return 1
  fi
  return 0
}
