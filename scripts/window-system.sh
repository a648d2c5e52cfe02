# A virtual X server with a window manager over it, as users meet the program: Xvfb at 1600x1000 on a display
# number it chooses itself (one that is free), and openbox managing it. Sourced by scripts/test for the
# benchmarks of shown windows, and by the tools that time the program through the window system.
#
#   kv_window_system_start [--keep-screen DIR] [--no-window-manager]
#                            starts both (Xvfb alone with --no-window-manager; its screen kept as a file in
#                            DIR with --keep-screen), waits until each is ready, exports DISPLAY; returns 1
#                            with the cause on standard error when either does not come up within
#                            kv_window_system_seconds (30 s), ends first, or writes a line longer than
#                            any it may (32 bytes): how it ended or what it wrote, and its log
#   kv_window_system_stop    ends both (only the two processes started here), whatever state they are in:
#                            one still there kv_window_system_grace (3 s) after its SIGTERM is killed; the
#                            folder goes and DISPLAY gets back its value from before the start, whatever
#                            signals come meanwhile (INT, TERM or HUP is given again once it is done)
#
# Readiness is what each says of itself, not a guess of time: Xvfb writes its display number to -displayfd
# once it takes clients, and openbox runs its --startup command once it manages the screen (it has then
# taken the window manager's selection and set _NET_SUPPORTING_WM_CHECK). Both are read through fifos with
# a deadline, so a server that never comes up fails the run instead of hanging it.
kv_window_system_xvfb=""
kv_window_system_wm=""
kv_window_system_dir=""
kv_window_system_display_before=""
kv_window_system_seconds=30
# How long a server has to end at its SIGTERM before it is killed: one that ignores it, is wedged or was
# stopped must not hold the stop, and with it the end of whatever sourced this.
kv_window_system_grace=3
# No display number and no "ready" comes near this: a longer line is a writer gone wrong, refused at once
# rather than kept in memory until the deadline.
kv_window_system_line_max=32
kv_window_system_never=""
kv_window_system_held=""

# The time of day in microseconds, into kv_window_system_now: $SECONDS counts whole seconds from wherever in
# a second the shell started, so a deadline in it ends up to a second early. Digits only, whatever the
# locale's decimal point.
kv_window_system_clock() { kv_window_system_now="${EPOCHREALTIME//[!0-9]/}"; }

# Process $1 runs and has not merely ended unreaped.
kv_window_system_alive() {
  local stat
  kill -0 "$1" 2>/dev/null || return 1
  read -r stat <"/proc/$1/stat" 2>/dev/null || return 1
  stat="${stat##*) }"
  [ "${stat:0:1}" != Z ]
}

kv_window_system_stop() {
  # Once begun, the stop ends its servers and removes its folder whatever comes meanwhile: a second Ctrl+C
  # (the first having brought the exit that runs this) would otherwise leave a server or the folder behind.
  # A signal that came is given again once the signals' own handling is back, so that a run ended by one
  # still ends by it, and a Ctrl+C during a stop outside the exit is not lost. Of several, INT goes before
  # TERM before HUP, whatever order bash took them in (it takes those pending at once by number): a Ctrl+C
  # is what brought the exit that runs this, most often, and what the run's status is to say.
  local traps s
  traps="$(trap -p INT TERM HUP)"
  kv_window_system_held=""
  for s in INT TERM HUP; do
    trap "kv_window_system_held+=' $s'" "$s"
  done
  local p left=() wait_fd="" grace_end
  for p in "$kv_window_system_wm" "$kv_window_system_xvfb"; do
    [ -n "$p" ] || continue
    # A stopped server takes its SIGTERM only once it runs again. Either kill fails where the server has
    # already gone (and been reaped), which must not end a caller under set -e.
    { kill -TERM "$p" && kill -CONT "$p"; } 2>/dev/null || true
    left+=("$p")
  done
  if [ ${#left[@]} -gt 0 ]; then
    [ -p "$kv_window_system_dir/never" ] && exec {wait_fd}<>"$kv_window_system_dir/never"
    kv_window_system_clock
    grace_end=$((kv_window_system_now + kv_window_system_grace * 1000000))
    for p in "${left[@]}"; do
      while kv_window_system_alive "$p"; do
        kv_window_system_clock
        if ((kv_window_system_now >= grace_end)); then
          kill -KILL "$p" 2>/dev/null || true
          break
        fi
        if [ -n "$wait_fd" ]; then
          read -r -t 0.02 -u "$wait_fd" || true
        else
          sleep 0.02
        fi
      done
      # Reaped here; a wait that a signal cuts short is made again.
      while kv_window_system_alive "$p"; do
        wait "$p" 2>/dev/null || true
      done
      wait "$p" 2>/dev/null || true
    done
    [ -z "$wait_fd" ] || exec {wait_fd}<&-
  fi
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
  trap - INT TERM HUP
  eval "$traps"
  for s in INT TERM HUP; do
    if [[ "$kv_window_system_held" == *" $s"* ]]; then
      kill -s "$s" "$BASHPID"
      break
    fi
  done
  return 0
}

# Reads one whole line from the fifo open on descriptor $1 into kv_window_system_line, which process $2 (a
# child of this shell) is to write, for at most kv_window_system_seconds. On failure kv_window_system_line
# holds what came of the line (a NUL shown as \0) and kv_window_system_failure says why: how the process
# ended (its status or signal), the deadline, or a line longer than any it may write.
#
# The fifo itself is never read with a timeout. Bash's read -t ends wherever the writer paused, with the
# partial line in the variable, so a loop that reads again in its place loses it (":87" read for display
# 987, written as "9" and "87\n"); and even one character at a time, a read whose timeout has passed by the
# time it gets a character gives up and drops that character, as it does on a busy machine. So a character
# is read only once read -t 0 says one is there, which reads nothing itself, and the waits between looks
# are timed reads of the fifo that nothing ever writes. The looks are what let the writer's end be seen: the
# fifo is open at both ends here, so that no open waits for the other side, and so no end of file ever
# comes. Characters are bytes here (LC_ALL=C), so that no read waits, untimed, for the rest of one; and NUL
# is the delimiter of the read, so that it ends the read as a byte of its own (an empty one) instead of
# being dropped while the read waits, untimed, for a byte that may never come.
kv_window_system_await() {
  local fd="$1" pid="$2" c ended="" status=0 bytes=0 left LC_ALL=C deadline
  kv_window_system_clock
  deadline=$((kv_window_system_now + kv_window_system_seconds * 1000000))
  kv_window_system_line=""
  kv_window_system_failure=""
  while :; do
    if read -t 0 -u "$fd"; then
      if IFS= read -r -d '' -n 1 -u "$fd" c; then
        [ "$c" = $'\n' ] && return 0
        [ -n "$c" ] || c='\0'
        if ((bytes == kv_window_system_line_max)); then
          kv_window_system_failure="it wrote more than $kv_window_system_line_max bytes with no line end"
          break
        fi
        kv_window_system_line+="$c"
        bytes=$((bytes + 1))
      fi
    elif [ -n "$ended" ]; then
      # What it wrote before it ended was in the fifo when its end was seen, and has been read.
      wait "$pid" 2>/dev/null || status=$?
      if ((status > 128)) && kill -l "$((status - 128))" >/dev/null 2>&1; then
        kv_window_system_failure="it was ended by signal SIG$(kill -l "$((status - 128))") (status $status)"
      else
        kv_window_system_failure="it ended with status $status"
      fi
      break
    elif ! kv_window_system_alive "$pid"; then
      ended=1
    else
      kv_window_system_clock
      left=$((deadline - kv_window_system_now))
      ((left < 50000)) || left=50000
      ((left > 0)) || left=0
      printf -v left '0.%06d' "$left"
      read -r -t "$left" -u "$kv_window_system_never" || true
    fi
    kv_window_system_clock
    if [ -z "$ended" ] && ((kv_window_system_now >= deadline)); then
      kv_window_system_failure="it wrote no whole line within $kv_window_system_seconds s"
      break
    fi
  done
  [ -z "$kv_window_system_line" ] || kv_window_system_failure+=", having written \"$kv_window_system_line\""
  return 1
}

# $1 as one word of a command line that openbox splits shell-like (g_shell_parse_argv): single quotes, each
# ' in it written '\'', so that any path (spaces, quotes, backslashes, $) comes through as it is.
kv_window_system_quoted() {
  local quote="'" escaped="'\\''"
  printf "'%s'" "${1//"$quote"/"$escaped"}"
}

kv_window_system_start() {
  local fbdir=() manager=openbox number="" tool
  while [ $# -gt 0 ]; do
    case "$1" in
      --keep-screen)
        [ $# -ge 2 ] && [ -n "$2" ] || { echo "kv_window_system_start: --keep-screen needs a folder" >&2; return 1; }
        fbdir=(-fbdir "$2")
        shift 2
        ;;
      --no-window-manager) manager=""; shift ;;
      *) echo "kv_window_system_start: unknown option $1" >&2; return 1 ;;
    esac
  done
  for tool in Xvfb $manager; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/deps.sh installs it)" >&2; return 1; }
  done
  kv_window_system_display_before="${DISPLAY+:set:$DISPLAY}"
  kv_window_system_dir="$(mktemp -d "${TMPDIR:-/tmp}/kv-window-system.XXXXXX")" || return 1
  local dir="$kv_window_system_dir"
  mkfifo "$dir/display" "$dir/ready" "$dir/never" || { kv_window_system_stop; return 1; }
  # Opened at both ends here, so that neither open waits for the other side and a server that dies before
  # writing leaves the read to see its end; never is never written: a timed read of it is a wait.
  local display_fd ready_fd
  exec {display_fd}<>"$dir/display" {ready_fd}<>"$dir/ready" {kv_window_system_never}<>"$dir/never"
  Xvfb -displayfd 3 -screen 0 1600x1000x24 "${fbdir[@]}" -br -nolisten tcp 3>"$dir/display" \
    >"$dir/xvfb.log" 2>&1 </dev/null &
  kv_window_system_xvfb=$!
  if kv_window_system_await "$display_fd" "$kv_window_system_xvfb" && [[ "$kv_window_system_line" =~ ^[0-9]+$ ]]; then
    number="$kv_window_system_line"
  elif [ -z "$kv_window_system_failure" ]; then
    kv_window_system_failure="it wrote \"$kv_window_system_line\", not a display number"
  fi
  if [ -z "$number" ]; then
    echo "The virtual X server did not start ($kv_window_system_failure); its log: $(cat "$dir/xvfb.log")" >&2
    exec {display_fd}<&- {ready_fd}<&- {kv_window_system_never}<&-
    kv_window_system_stop
    return 1
  fi
  export DISPLAY=":$number"
  if [ -z "$manager" ]; then
    exec {display_fd}<&- {ready_fd}<&- {kv_window_system_never}<&-
    return 0
  fi
  # The fifo's path is the start command's argument, not part of its script, so that sh takes it as it is.
  openbox --sm-disable --startup "sh -c 'echo ready >\"\$1\"' sh $(kv_window_system_quoted "$dir/ready")" \
    >"$dir/openbox.log" 2>&1 </dev/null &
  kv_window_system_wm=$!
  local ready=""
  if kv_window_system_await "$ready_fd" "$kv_window_system_wm"; then
    ready="$kv_window_system_line"
    [ "$ready" = ready ] || kv_window_system_failure="it wrote \"$ready\", not ready"
  fi
  exec {display_fd}<&- {ready_fd}<&- {kv_window_system_never}<&-
  if [ "$ready" != ready ]; then
    echo "The window manager did not start on $DISPLAY ($kv_window_system_failure); its log: $(cat "$dir/openbox.log")" >&2
    kv_window_system_stop
    return 1
  fi
  return 0
}
