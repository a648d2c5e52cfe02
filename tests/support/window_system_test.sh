#!/usr/bin/env bash
# scripts/window-system.sh's start on stand-ins for Xvfb and openbox, put first on PATH, that write their
# lines as a busy machine delivers them: in pieces, a pause between. The start gives the display the server
# wrote, whole, or fails naming how the server or the manager ended; it never names another display, and it
# leaves no stand-in running. The pauses are for the reader to sit through, whatever the load: no outcome
# here hangs on how long anything takes but the deadline of the case that never writes a whole line, which
# no load reaches. Last, the real Xvfb (where installed) under a stand-in openbox: the display read is the
# one that this server listens on.
#   window_system_test.sh <scripts/window-system.sh>
set -uo pipefail
window_system="$1"
work="$(mktemp -d)"
cleanup() {
  local p
  for p in "$work"/*.pid; do
    [ -f "$p" ] && kill "$(cat "$p")" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAILED ($case): $*" >&2
  failures=$((failures + 1))
}

# The stand-ins take their way of writing from the environment. Each stays, as a server does, once it has
# written its line, and keeps its process id where the test can see that it was ended.
mkdir "$work/bin"
cat >"$work/bin/Xvfb" <<'EOF'
#!/usr/bin/env bash
echo $$ >"$KV_STANDIN_DIR/xvfb.pid"
[ "$1 $2" = "-displayfd 3" ] || { echo "stand-in Xvfb: no -displayfd 3 in $*" >&2; exit 99; }
case "$KV_STANDIN_XVFB" in
  whole) printf '987\n' >&3 ;;
  split) printf 9 >&3; sleep 0.3; printf '87\n' >&3 ;;
  exit) echo "stand-in Xvfb: no screens" >&2; exit 3 ;;
  signal) kill -KILL $$ ;;
  part-then-exit) printf 9 >&3; sleep 0.3; exit 1 ;;
  trickle) for _ in $(seq 60); do printf 9 >&3; sleep 0.1; done ;;
  word) printf 'nine\n' >&3 ;;
esac
exec sleep 600
EOF
cat >"$work/bin/openbox" <<'EOF'
#!/usr/bin/env bash
echo $$ >"$KV_STANDIN_DIR/openbox.pid"
printf '%s' "$DISPLAY" >"$KV_STANDIN_DIR/openbox.display"
startup=""
while [ $# -gt 0 ]; do
  [ "$1" = --startup ] && startup="$2"
  shift
done
# The fifo that the start command writes to: sh -c 'echo ready >"FIFO"'.
fifo="$(printf '%s' "$startup" | sed -n 's/.*>"\(.*\)".*/\1/p')"
[ -p "$fifo" ] || { echo "stand-in openbox: no fifo in the start command $startup" >&2; exit 99; }
case "$KV_STANDIN_OPENBOX" in
  whole) sh -c "$startup" ;;
  split) printf re >"$fifo"; sleep 0.3; printf 'ady\n' >"$fifo" ;;
  exit) echo "stand-in openbox: cannot open display" >&2; exit 2 ;;
esac
exec sleep 600
EOF
chmod +x "$work/bin/Xvfb" "$work/bin/openbox"

# Process $2 holds the socket that listens for clients of display $1 (/tmp/.X11-unix/X$1, or its abstract
# twin).
listens() {
  local inode link
  inode="$(awk -v path="/tmp/.X11-unix/X$1" '$8 == path || $8 == "@" path { print $7; exit }' /proc/net/unix)"
  [ -n "$inode" ] || return 1
  for link in /proc/"$2"/fd/*; do
    [ "$(readlink "$link" 2>/dev/null)" = "socket:[$inode]" ] && return 0
  done
  return 1
}

# start <xvfb way> <openbox way> [what PATH holds before the stand-ins]: the start and stop as scripts/test
# runs them (set -euo pipefail), with DISPLAY named before; sets status, out (DISPLAY after the start, and
# after the stop) and err.
start() {
  rm -f "$work"/*.pid "$work/openbox.display"
  (
    set -euo pipefail
    export PATH="${3:-$work/bin}:$PATH" KV_STANDIN_DIR="$work" KV_STANDIN_XVFB="$1" KV_STANDIN_OPENBOX="$2"
    export DISPLAY=:before
    . "$window_system"
    kv_window_system_seconds=3
    trap 'echo "after stop $DISPLAY"' EXIT
    kv_window_system_start
    echo "started $DISPLAY"
    if [ -n "${KV_CHECK_SERVER:-}" ]; then
      listens "${DISPLAY#:}" "$kv_window_system_xvfb" && echo "the server listens" || echo "the server does not listen"
      echo "xvfb $kv_window_system_xvfb"
    fi
    kv_window_system_stop
  ) >"$work/out" 2>"$work/err"
  status=$?
  out="$(cat "$work/out")"
  err="$(cat "$work/err")"
}
# Every stand-in that was started has been ended.
nothing_left() {
  local p
  for p in "$work"/*.pid; do
    [ -f "$p" ] || continue
    if kill -0 "$(cat "$p")" 2>/dev/null; then
      fail "$(basename "$p" .pid) was left running"
      kill "$(cat "$p")" 2>/dev/null
    fi
  done
}
started() {
  [ "$status" = 0 ] || fail "the start failed (status $status): $err"
  [[ "$out" == *"started :987"* ]] || fail "the start gave another display than :987: $out"
  [ "$(cat "$work/openbox.display" 2>/dev/null)" = :987 ] ||
    fail "openbox was started on $(cat "$work/openbox.display" 2>/dev/null), not :987"
  [[ "$out" == *"after stop :before"* ]] || fail "the display named before was not given back: $out"
  nothing_left
}
# failed <what the message must hold>...
failed() {
  [ "$status" != 0 ] || fail "the start did not fail: $out"
  [[ "$out" != *started* ]] || fail "a display was named: $out"
  local expected
  for expected in "$@"; do
    [[ "$err" == *"$expected"* ]] || fail "the message does not say \"$expected\": $err"
  done
  [[ "$out" == *"after stop :before"* ]] || fail "the display named before was not given back: $out"
  nothing_left
}

case="both lines whole"
start whole whole
started

case="the display number in two writes"
start split whole
started

case="ready in two writes"
start whole split
started

case="Xvfb ends before it writes"
start exit whole
failed "The virtual X server did not start" "it ended with status 3" "stand-in Xvfb: no screens"
[ ! -f "$work/openbox.pid" ] || fail "openbox was started"

case="Xvfb is killed before it writes"
start signal whole
failed "The virtual X server did not start" "it was ended by signal SIGKILL (status 137)"

case="Xvfb ends having written part of its number"
start part-then-exit whole
failed "The virtual X server did not start" "it ended with status 1, having written \"9\""

case="Xvfb never ends its line"
start trickle whole
failed "The virtual X server did not start" "it wrote no whole line within 3 s"

case="Xvfb writes no number"
start word whole
failed "The virtual X server did not start" "it wrote \"nine\", not a display number"

case="openbox ends before it is ready"
start split exit
failed "The window manager did not start on :987" "it ended with status 2" "stand-in openbox: cannot open display"

if command -v Xvfb >/dev/null; then
  case="the real Xvfb"
  mkdir "$work/openbox-only"
  ln -s "$work/bin/openbox" "$work/openbox-only/openbox"
  KV_CHECK_SERVER=1 start real split "$work/openbox-only"
  [ "$status" = 0 ] || fail "the start failed (status $status): $err"
  display="$(sed -n 's/^started //p' <<<"$out")"
  [ "$(cat "$work/openbox.display" 2>/dev/null)" = "$display" ] || fail "openbox was not started on $display"
  [[ "$out" == *"the server listens"* ]] || fail "the started server does not listen on $display: $out"
  xvfb="$(sed -n 's/^xvfb //p' <<<"$out")"
  [ -z "${xvfb:-}" ] || ! kill -0 "$xvfb" 2>/dev/null || { fail "Xvfb was left running"; kill "$xvfb"; }
  nothing_left
fi

if ((failures > 0)); then
  echo "$failures check(s) of scripts/window-system.sh failed" >&2
  exit 1
fi
echo "scripts/window-system.sh: every check passed"
