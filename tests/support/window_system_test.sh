#!/usr/bin/env bash
# scripts/window-system.sh's start on stand-ins for Xvfb and openbox, put first on PATH, that write their
# lines as a busy machine delivers them: in pieces, a pause between, or as a writer gone wrong does (a NUL
# last, bytes without end, a server that ignores SIGTERM or is stopped). The start gives the display the
# server wrote, whole, or fails naming how the server or the manager ended; it never names another display,
# and it leaves no stand-in running and nothing in its TMPDIR. Every case runs under a bound of its own
# (20 s) that no load reaches, so a start or stop that waits for ever fails here instead of hanging the run;
# the deadlines the cases mean to reach are the start's own (3 s) and the stop's grace (1 s), set here, and
# stand-ins that write or end 2.5 s past them (more than any load delays a look) bound each from above. The
# stop signals only the servers it started: not a process that took the number of one that had ended (in a
# PID namespace of its own, where the test may make one), nor one whose birth is not the one recorded. Then
# the start and stop inside a script as scripts/test runs them, ended by Ctrl+C, once or twice, in each of
# its waits (the start, program-clock.sh's wait for quiet, the stop's grace) and by more signals while its
# stop runs: it ends by the signal, its exit runs to its end, nothing is left and nothing is said; so does a
# script whose exit command reads nothing with a timeout, at a Ctrl+C in a timed read or during an exit that
# its own trap began (a failure message shows C1 bytes written out and UTF-8 text as it is); then guarded
# scripts (kv_window_system_guard), and the tools with no check (end-at-start-places.py, fresh-machine-check.sh)
# given INT, TERM or HUP: each ends by it, saying nothing more, leaving nothing (measuretool-layout-tables.py at a
# Ctrl+C: no traceback); a sleep given INT then TERM 0-0.3 ms apart 300 times, and every pair and
# triple of INT, TERM and HUP, ends by a signal sent, never by bash breaking (134), nothing left; a child
# slow to end at its signal is waited for to its end; what a child leaves in its group is ended, and one held
# in uninterruptible sleep (a cgroup v1 freezer) is named a grace after its SIGKILL, the guard ending by the
# Ctrl+C without it; a question
# to the terminal fails at once, never stopped, never shown; a TMPDIR where no folder can be made ends the
# run at once saying why; the caller's traps are given back, one of 70,000 characters too; a signal to a script's
# group as its shell forks in the start (the child held by strace before bash has set its signals) runs the
# script's exit once, in its shell, and a stop that the child runs too leaves the shell's traps as they were; a
# signal to its group as a stop outside the exit forks its first child, or turns job control on for its lister,
# ends the script by it, never past the stop, nothing said;
# the guard's functions keep their promise in the caller's shell whatever it is (IFS=: or IFS=$'\n\t', set -u, builtins
# such as eval and source, set -m with no job left, an interactive shell with no job notice); what the
# installation check or a run leaves behind, (sleep 30 &) or a process deaf to SIGTERM, is ended, under set -f
# too, and so is the check's double fork, and what a caller starts while the check runs (a daemon, a helper's
# server, make -j2's other recipe) runs on; a run keeps its command from a TERM that the caller set ignored
# (trap '' TERM), and a TERM to a tool begun with INT ignored ends the tool and its run; the check keeps a signal
# its caller began with ignored (nohup's HUP, a background job's INT, QUIT begun or set ignored) for its
# command, hands it none of its own pipes, gives
# the status of a command that answers a Ctrl+C at once, on one processor too, ends the tool by an INT to it
# alone that a Ctrl+C follows (the keeper stopped meanwhile), waits for the shell's answer to its question within
# a bound (the shell stopped), runs no command and starts no child at a Ctrl+C in its first instant (its exec held
# back), ends the tool by SIGINT with nothing installed at a Ctrl+C that bash would pass over as the check's
# dpkg-query ends of itself, and at one as it says what it installs, on a pipe or on a terminal that holds its
# output, under set -e too (and the package query of scripts/test ends a
# caller's loop at a Ctrl+C, ends by a TERM that ended the query with nothing installed, runs no program between
# the query and the installation, and gives back the caller's INT trap or ignored INT), ends the tool by an INT to
# it alone 0-40 ms after a Ctrl+C it answered (the shell woken by the keeper's close, not waiting for its look),
# wakes the shell at each question of the keeper's, waits for a command deaf to TERM to be killed before it ends,
# ends only once its keeper has ended and been reaped (a caller that reaps orphans finds none), and soon after
# (median of five under 0.15 s, where a shell that looked every 0.5 s is 0.5 s late), ends the tool by
# every other INT (0-100 ms after it has seen its command's end, on one processor too, in the grace of what it
# left, after a Ctrl+C it answered, with a TERM in the same millisecond) or TERM, refuses a function or builtin,
# and lets what it left end by its TERM handler (stopped, or slow) within the grace; the stop on a full file system
# keeps the caller's traps and says nothing, and where their list comes short (its lister made to fail part-way)
# evaluates none of it and leaves them standing, saying so; under a terminal, the check runs as a shell runs a command: it reads a
# line unstopped, a Ctrl+C during it ends the script by SIGINT (and the script's caller, unless the check answers
# it), Ctrl+Z stops the script with it and fg continues both, a read in a job started with & stops it until fg,
# make's other recipe reads the terminal meanwhile, and the caller of a tool killed during the check reads its own
# line; an interactive shell under set -u with PROMPT_COMMAND unset runs its commands; one that began with SIGINT
# ignored keeps it ignored for a run, whose command goes to its end at a Ctrl+C 0 to 300 ms into it (from its
# folder's making), and has its traps, job control, PROMPT_COMMAND and an empty TMPDIR back; a run that leaves a
# process running fails, naming it, and no row leaves what it started running, whatever its end; last, the real
# Xvfb (where installed)
# under a stand-in openbox, and under the real openbox with a TMPDIR that a command line must quote: the
# display read is the one that this server listens on.
#   window_system_test.sh <scripts/window-system.sh> [<tools/program-clock.sh>]
set -uo pipefail
# Begun with INT, QUIT or HUP ignored (a step started with & in a script; nohup), the rows that send them to
# what they start would find them ignored there too: the test runs again with all three at their defaults.
if [ -z "${KV_TEST_SIGNALS_AT_DEFAULT:-}" ] && [ -n "$(trap -p INT QUIT HUP)" ]; then
  KV_TEST_SIGNALS_AT_DEFAULT=1 exec env --default-signal=INT,QUIT,HUP "$BASH" "$0" "$@"
fi
unset KV_TEST_SIGNALS_AT_DEFAULT
window_system="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
program_clock="${2:-$(cd "$(dirname "$window_system")/.." && pwd)/tools/program-clock.sh}"
work="$(mktemp -d)"
cleanup() {
  local p
  for p in "$work"/*.pid; do
    [ -f "$p" ] && stand_in_runs "$p" && kill -KILL "$(cat "$p")" 2>/dev/null
  done
  end_strays
  rm -rf "$work"
}
trap cleanup EXIT
. "$(dirname "$0")/shell_checks.sh"
# Every process that a row started, in whatever group or session it went (a guarded child has a session of its
# own, which the bound's kill of the row's group does not reach), holds this test's folder in its environment:
# each such process but this shell is killed, again while any is left. Run once each row has looked at what is
# left, at the exit, and after any wait that reached its bound, so that no row leaves what it started running
# whatever its end (a stand-in that a script's loop starts again once the one named in its pid file is killed
# too).
end_strays() {
  local f p found=1 rounds=0
  while ((found && rounds++ < 50)); do
    found=0
    while IFS= read -r f; do
      p="${f#/proc/}" p="${p%/environ}"
      [ "$p" != "$$" ] && [ "$p" != "$BASHPID" ] || continue
      kill -KILL "$p" 2>/dev/null && found=1
    done < <(grep -lsaF -- "$work" /proc/[0-9]*/environ 2>/dev/null)
  done
}
# The processes that end_strays would kill, each named by its number, its name and the start of its command line,
# into strays.
list_strays() {
  local f p name args
  strays=()
  while IFS= read -r f; do
    p="${f#/proc/}" p="${p%/environ}"
    [ "$p" != "$$" ] && [ "$p" != "$BASHPID" ] || continue
    read -r name 2>/dev/null <"/proc/$p/comm" || continue
    args="$(tr '\0\n' '  ' 2>/dev/null <"/proc/$p/cmdline")"
    strays+=("$p $name (${args:0:60})")
  done < <(grep -lsaF -- "$work" /proc/[0-9]*/environ 2>/dev/null)
}
eval "$(declare -f await_bounded | sed '1s/^await_bounded /await_bounded_once /')"
await_bounded() {
  await_bounded_once "$@"
  ((took <= bound_us)) || end_strays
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
  trickle) for _ in $(seq 30); do printf 9 >&3; sleep 0.2; done ;;
  word) printf 'nine\n' >&3 ;;
  nul) printf '987\0' >&3 ;;
  nul-then-exit) printf '987\0' >&3; sleep 0.3; exit 1 ;;
  stream) while :; do printf 9999999999 >&3; done ;;
  silent) ;;
  # Ignores SIGTERM, as a wedged server does; sleep inherits the ignoring.
  deaf) trap '' TERM; printf '987\n' >&3 ;;
  deaf-word) trap '' TERM; printf 'nine\n' >&3 ;;
  # Stops itself once it has written, as a server stopped with SIGSTOP (or ^Z) is.
  stopped) printf '987\n' >&3; kill -STOP $$ ;;
  # Takes a while to end at SIGTERM, and says when it got it, so that more signals can come meanwhile.
  # Writes its number only 2.5 s past the start's deadline (3 s here).
  late) sleep 5.5; printf '987\n' >&3 ;;
  # Would end by itself at its SIGTERM, but only 2.5 s past the stop's grace (1 s here).
  outlasts)
    trap 'echo >"$KV_STANDIN_DIR/xvfb.term"; sleep 3.5; echo >"$KV_STANDIN_DIR/xvfb.outlived"; exit 0' TERM
    printf '987\n' >&3
    while :; do sleep 0.1; done ;;
  # A flood in its log, and its cause last.
  flood-log) head -c 1000000 /dev/zero | tr '\0' x >&2; printf '\nthe last words\n' >&2; exit 3 ;;
  # A CR, which would write over the message, and an ESC, which would begin a terminal's sequence.
  control) printf 'x\r\033y\n' >&2; printf 'ab\r\033[2Jc\n' >&3 ;;
  # C1 control bytes (0x9b is CSI to an 8-bit terminal), alone and as characters, beside UTF-8 text whose
  # characters hold bytes 0x80-0x9f themselves (the em dash is e2 80 94).
  c1) printf 'x \342\200\224 \303\251 \302\233 \233y \342\200\n' >&2; printf 'ab\233[2J\302\205 \342\200\224\n' >&3 ;;
  # Ends soon after it has written, by itself.
  ends-soon) printf '987\n' >&3; exec sleep 0.3 ;;
  slow-end | slow-end-silent)
    trap 'echo >"$KV_STANDIN_DIR/xvfb.term"; sleep 1; exit 0' TERM
    echo >"$KV_STANDIN_DIR/xvfb.trapped"
    [ "$KV_STANDIN_XVFB" = slow-end ] && printf '987\n' >&3
    while :; do sleep 0.1; done ;;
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
# The start command split into its words as openbox splits it (g_shell_parse_argv: quotes and backslashes as
# a shell takes them, nothing expanded), and run so where the stand-in is ready at once; the ways that write
# the fifo themselves find it in the start's folder.
eval "set -- $startup" 2>/dev/null || { echo "stand-in openbox: the start command does not split: $startup" >&2; exit 98; }
fifo=("$TMPDIR"/kv-window-system.*/ready)
[ -p "${fifo[0]}" ] || { echo "stand-in openbox: no fifo in $TMPDIR" >&2; exit 99; }
# As openbox, which runs its start command in HOME.
cd "$HOME" || exit 97
case "$KV_STANDIN_OPENBOX" in
  whole) "$@" ;;
  # Says why it cannot start on its standard output, as openbox does.
  says-why) echo "stand-in openbox: cannot open display $DISPLAY"; exit 1 ;;
  split) printf re >"${fifo[0]}"; sleep 0.3; printf 'ady\n' >"${fifo[0]}" ;;
  exit) echo "stand-in openbox: cannot open display" >&2; exit 2 ;;
  nul) printf 'ready\0' >"${fifo[0]}" ;;
  deaf-word) trap '' TERM; echo steady >"${fifo[0]}" ;;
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

# start <xvfb way> <openbox way> [what PATH holds before the stand-ins] [start's options...]: the start and
# stop as scripts/test runs them (set -euo pipefail), with DISPLAY named before and TMPDIR a folder of the
# case's own ($tmpdir, under $work/tmp); sets status, out (DISPLAY after the start, and after the stop), err
# and took (the microseconds from just before the start to just after it returned, and to the end).
tmpdir="$work/tmp/t"
start() {
  rm -rf "$work"/*.pid "$work"/*.term "$work"/*.outlived "$work/openbox.display" "$work/tmp" "$work/home"
  mkdir -p "$tmpdir" "$work/home"
  local ways=("$1" "$2") path="${3:-$work/bin}"
  shift 3 2>/dev/null || shift $#
  (
    set -euo pipefail
    export PATH="$path:$PATH" KV_STANDIN_DIR="$work" KV_STANDIN_XVFB="${ways[0]}" KV_STANDIN_OPENBOX="${ways[1]}"
    export DISPLAY=:before TMPDIR="$tmpdir" HOME="$work/home"
    # TMPDIR relative to the folder the start runs in.
    if [ -n "${KV_RELATIVE:-}" ]; then
      cd "$work"
      TMPDIR="${tmpdir#"$work"/}"
    fi
    . "$window_system"
    # The caller's own IFS (the shell is under set -u already).
    [ -z "${KV_IFS+set}" ] || IFS="$KV_IFS"
    kv_window_system_seconds="${KV_SECONDS:-3}"
    kv_window_system_grace=1
    trap 'echo "after stop $DISPLAY"' EXIT
    t0="${EPOCHREALTIME//[!0-9]/}"
    if ! kv_window_system_start "$@"; then
      echo "returned after $((${EPOCHREALTIME//[!0-9]/} - t0)) us"
      exit 1
    fi
    echo "returned after $((${EPOCHREALTIME//[!0-9]/} - t0)) us"
    echo "started $DISPLAY"
    if [ -n "${KV_CHECK_SERVER:-}" ]; then
      listens "${DISPLAY#:}" "$kv_window_system_xvfb" && echo "the server listens" || echo "the server does not listen"
      echo "xvfb $kv_window_system_xvfb"
      [ -z "$kv_window_system_wm" ] || echo "wm $kv_window_system_wm"
    fi
    # A server whose recorded birth is not its own: another process of its number, for the stop.
    [ -z "${KV_OTHER_BIRTH:-}" ] || kv_window_system_xvfb_born=$((kv_window_system_xvfb_born + 1))
    kv_window_system_stop
    echo "gone:$kv_window_system_gone"
  ) >"$work/out" 2>"$work/err" &
  await_bounded $! "the start and stop"
  out="$(cat "$work/out")"
  err="$(cat "$work/err")"
  returned="$(sed -n 's/^returned after \([0-9]*\) us$/\1/p' <<<"$out")"
  printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
}
# Every stand-in that was started has been ended, and the start's folder is gone.
nothing_left() {
  stand_ins_ended
  end_strays
  local entries e
  entries=("$tmpdir"/* "$tmpdir"/.* "$work/tmp"/* "$work/tmp"/.*)
  for e in "${entries[@]}"; do
    [ -e "$e" ] || [ -L "$e" ] || continue
    case "${e##*/}" in . | ..) continue ;; esac
    [ "$e" = "$tmpdir" ] || fail "left in or beside TMPDIR: $e"
  done
}
# The real servers' processes that the start named (the stand-ins keep their own) are gone.
real_ones_gone() {
  local p
  for p in $(sed -n 's/^\(xvfb\|wm\) //p' <<<"$out"); do
    ! runs_from_here "$p" || { fail "process $p was left running"; kill -KILL "$p"; }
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
# The start returned within $1 s (a bound far beyond any load: what it tells from is a deadline of 30 s or
# no end at all).
returned_within() {
  [ -n "$returned" ] && ((returned < $1 * 1000000)) || fail "the start did not return within $1 s: $out"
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

# A NUL is a byte of the line like any other: it is neither dropped nor waited past.
case="Xvfb's last byte is a NUL"
start nul whole
failed "The virtual X server did not start" "it wrote no whole line within 3 s, having written \"987\\0\""

case="Xvfb ends after a NUL"
start nul-then-exit whole
failed "The virtual X server did not start" "it ended with status 1, having written \"987\\0\""

case="openbox's last byte is a NUL"
start whole nul
failed "The window manager did not start on :987" "it wrote no whole line within 3 s, having written \"ready\\0\""

# The deadline is the whole of its seconds, not what is left of them in whole seconds of the clock.
case="a silent Xvfb meets the deadline, not before"
start silent whole
failed "The virtual X server did not start" "it wrote no whole line within 3 s"
[ -n "$returned" ] && ((returned >= 3000000)) || fail "the start gave up before its 3 s: $out"

case="a line without end is refused at once"
KV_SECONDS=30 start stream whole
failed "The virtual X server did not start" \
  "it wrote more than 32 bytes with no line end, having written \"99999999999999999999999999999999\""
returned_within 20

case="Xvfb ignores SIGTERM"
start deaf whole
started

case="Xvfb ignores SIGTERM, and writes no number"
start deaf-word whole
failed "The virtual X server did not start" "it wrote \"nine\", not a display number"

case="Xvfb is stopped (SIGSTOP)"
start stopped whole
started

case="openbox ignores SIGTERM, and writes no ready"
start whole deaf-word
failed "The window manager did not start on :987" "it wrote \"steady\", not ready"

case="--keep-screen without its folder"
start whole whole "$work/bin" --keep-screen
failed "kv_window_system_start: --keep-screen needs a folder"
[ "$status" = 1 ] || fail "the start ended with status $status, not 1 as its other refusals"
[ ! -f "$work/xvfb.pid" ] || fail "Xvfb was started"

# Paths that openbox's command line must carry as they are: the fifo's folder is made in TMPDIR.
for odd in "a space" "a ' quote" 'a " quote' 'a \ backslash' 'a $HOME' "all ' \" \\ \$HOME \\'\"\$"; do
  case="TMPDIR holding $odd"
  tmpdir="$work/tmp/$odd"
  start whole whole
  started
done
tmpdir="$work/tmp/t"

case="a relative TMPDIR, openbox running its start command in HOME"
KV_RELATIVE=1 start whole whole
started

# A caller's IFS without a space, as scripts set it to read lines or fields.
for ifs in : $'\n\t'; do
  case="the start and stop under IFS=$(printf %q "$ifs")"
  KV_IFS="$ifs" start whole whole
  started
done

# The deadline and the grace bounded from above: each stand-in does 2.5 s after them what a start or stop
# seconds late would take.
case="Xvfb's number 2.5 s past the deadline"
start late whole
failed "The virtual X server did not start" "it wrote no whole line within 3 s"

case="Xvfb that would end 2.5 s past the grace"
start outlasts whole
started
[ -f "$work/xvfb.term" ] || fail "Xvfb was not sent SIGTERM"
[ ! -f "$work/xvfb.outlived" ] || fail "the stop waited past its grace (1 s) for Xvfb to end by itself"

case="a flood in Xvfb's log"
start flood-log whole
failed "The virtual X server did not start" "it ended with status 3" "its log: ..." $'x\nthe last words'
((${#err} < 8192)) || fail "the message holds ${#err} bytes of the log, not its last few KB"

case="control bytes from Xvfb"
start control whole
failed "The virtual X server did not start" 'it wrote "ab\r\e[2Jc", not a display number' 'its log: x\r\ey'
[[ "$err" != *$'\r'* && "$err" != *$'\e'* ]] || fail "a control byte was written as it came: $err"

case="C1 bytes from Xvfb, beside UTF-8 text"
start c1 whole
failed "The virtual X server did not start" 'it wrote "ab\x9b[2J\xc2\x85 —", not a display number' \
  'its log: x — é \xc2\x9b \x9by '$'\342''\x80'
[[ "$err" != *$'\x9b'* && "$err" != *$'\x85'* ]] || fail "a C1 byte was written as it came: $err"

case="openbox says why on its standard output"
start whole says-why
failed "The window manager did not start on :987" "it ended with status 1" \
  "its log: stand-in openbox: cannot open display :987"

# gone_by_bound <pid>: waits, bounded, until process pid (no child of this shell) has ended.
gone_by_bound() {
  local t0
  now_us
  t0="$now"
  while ! ended "$1" && ((now - t0 < bound_us)); do
    nap 0.02
    now_us
  done
}

case="a server whose birth is not the one recorded"
KV_OTHER_BIRTH=1 start whole whole "$work/bin" --no-window-manager
xvfb="$(cat "$work/xvfb.pid")"
if kill -0 "$xvfb" 2>/dev/null; then
  kill -KILL "$xvfb"
  gone_by_bound "$xvfb"
else
  fail "the stop signalled Xvfb, though the birth recorded was not its own"
fi
[[ "$err" == *"The virtual X server (process $xvfb) had ended before the stop: it was not signalled"* ]] ||
  fail "the stop did not say that the server it found was not the one started: $err"
[[ "$out" == *"gone: the virtual X server"* ]] || fail "the server was not named as gone: $out"
nothing_left

# Bash reaps a server that ends as soon as it ends, and its number is free: in a PID namespace of its own,
# where the numbers are the test's to give (ns_last_pid), a process that takes no SIGTERM quietly and dies of
# SIGKILL is given the number of a server that ended before the stop.
case="the number of an ended server, taken by another process"
cat >"$work/namespace-script" <<'EOF'
set -uo pipefail
. "$1"
kv_window_system_grace=1
kv_window_system_start --no-window-manager || exit 1
xvfb="$kv_window_system_xvfb"
exec {never}<>"$KV_STANDIN_DIR/never"
while [ -e "/proc/$xvfb" ]; do read -r -t 0.02 -u "$never" || true; done
echo $((xvfb - 1)) 2>/dev/null >/proc/sys/kernel/ns_last_pid || exit 4
bash -c 'trap "echo >\"$KV_STANDIN_DIR/other.term\"" TERM; while :; do sleep 0.1; done' &
other=$!
[ "$other" = "$xvfb" ] || { echo "the freed number $xvfb went elsewhere (to $other)" >&2; exit 3; }
kv_window_system_stop
echo "gone:$kv_window_system_gone"
kill -0 "$other" 2>/dev/null && echo "the other process runs"
kill -KILL "$other"
EOF
rm -f "$work/other.term"
if unshare --pid --fork --mount-proc true 2>/dev/null; then
  rm -rf "$work/tmp"
  mkdir -p "$tmpdir"
  PATH="$work/bin:$PATH" KV_STANDIN_DIR="$work" KV_STANDIN_XVFB=ends-soon TMPDIR="$tmpdir" \
    unshare --pid --fork --mount-proc bash "$work/namespace-script" "$window_system" >"$work/out" 2>"$work/err" &
  await_bounded $! "the script in its PID namespace"
  out="$(cat "$work/out")"
  err="$(cat "$work/err")"
  if [ "$status" = 4 ]; then
    printf '  %-55s skipped: the namespace'"'"'s ns_last_pid cannot be written here\n' "$case"
  else
    printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
    [ "$status" = 0 ] || fail "the script ended with status $status: $err"
    [[ "$out" == *"the other process runs"* ]] || fail "the stop killed the process that took the server's number"
    [ ! -f "$work/other.term" ] || fail "the stop sent SIGTERM to the process that took the server's number"
    [[ "$out" == *"gone: the virtual X server"* ]] || fail "the server was not named as gone: $out"
    [[ "$err" == *"The virtual X server (process "*") had ended before the stop: it was not signalled"* ]] ||
      fail "the stop did not say that the server had ended: $err"
  fi
  rm -f "$work"/*.pid # the namespace's numbers, gone with it
  nothing_left
else
  printf '  %-55s skipped: unshare --pid is not permitted here\n' "$case"
fi

# A script that sources the window system as the tools and scripts/test do, its exit made with
# kv_window_system_on_exit (a command of its own that removes a folder of its own, then the stop), in a
# process group of its own as a job under a terminal is, so that Ctrl+C is a SIGINT to the group. Its
# command, as the tools' own, stops the window system itself before it removes its folder.
# run_script <xvfb way> <where the first INT comes> <what comes after it>. The first comes once the start is
# done (started), once Xvfb runs (starting), once program-clock.sh's wait for quiet runs (quiet: on a
# stand-in program that never goes quiet and takes no SIGINT, as the script's own command ends it), or
# while the script's own stop waits for Xvfb (stop: it takes a second to end at its SIGTERM, as slow-end
# does). After it: nothing (alone), another INT 50 ms later (again), or INT to the group, TERM and HUP to the
# script once the stop that the exit runs waits for Xvfb (more). It ends by SIGINT (status 130), its command
# having run to its end, nothing left, nothing on standard error.
cat >"$work/script" <<'EOF'
set -uo pipefail
# As scripts/test runs, but for the timing tools' wait, which is not written for errexit (as they are not).
[ "$2" = quiet ] || set -e
. "$1"
kv_window_system_seconds=30
mkdir "$KV_STANDIN_DIR/caller"
program=""
# As the tools' own: the stop is theirs to call, before the folder goes.
finish() {
  [ -z "$program" ] || { kill "$program"; wait "$program" || true; }
  kv_window_system_stop
  kv_window_system_remove "$KV_STANDIN_DIR/caller"
  echo done >"$KV_STANDIN_DIR/finish.done"
}
kv_window_system_on_exit finish
kv_window_system_start
echo started >"$KV_STANDIN_DIR/script.started"
[ "$2" != stop ] || kv_window_system_stop
# Waits without a child: bash takes a SIGINT that comes while a child runs only when the child dies of it too,
# and a sleep that ends just then would lose it.
exec {never}<>"$KV_STANDIN_DIR/never"
if [ "$2" = quiet ]; then
  . "$3"
  limit_seconds KV_QUIET_LIMIT_S 120 quiet_limit_s
  bash -c "trap '' INT; while :; do :; done" &
  program=$!
  pid="$program"
  echo >"$KV_STANDIN_DIR/script.quiet"
  wait_idle 1000
  echo "the wait for quiet ended" >&2
fi
while :; do read -r -t 1 -u "$never" || true; done
EOF
run_script() {
  rm -rf "$work"/*.pid "$work"/*.term "$work"/*.trapped "$work"/script.* "$work/finish.done" "$work/caller" "$work/tmp"
  mkdir -p "$tmpdir"
  set -m
  PATH="$work/bin:$PATH" KV_STANDIN_DIR="$work" KV_STANDIN_XVFB="$1" KV_STANDIN_OPENBOX=whole TMPDIR="$tmpdir" \
    KV_QUIET_LIMIT_S=30 bash "$work/script" "$window_system" "$2" "$program_clock" >"$work/out" 2>"$work/err" &
  local script=$! stage=first first sent=0
  set +m
  case "$2" in
    started) first="$work/script.started" ;;
    starting) first="$work/xvfb.trapped" ;; # once it takes SIGTERM slowly, as the stop is to see
    quiet) first="$work/script.quiet" ;;
    stop) first="$work/xvfb.term" ;;
  esac
  local where="$2" after="$3"
  script_step() {
    if [ "$stage" = first ] && [ -e "$first" ]; then
      [ "$where" != quiet ] || nap 0.2 # well inside the wait
      kill -INT -- "-$script"
      sent=$now
      stage="$after"
    elif [ "$stage" = again ] && ((now - sent >= 50000)); then
      kill -INT -- "-$script"
      stage=sent
    elif [ "$stage" = more ] && [ -f "$work/xvfb.term" ]; then
      kill -INT -- "-$script"
      kill -TERM "$script"
      kill -HUP "$script"
      stage=sent
    fi
  }
  await_bounded "$script" "the script" script_step
  printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
  [ "$stage" = sent ] || [ "$stage" = alone ] || fail "the signals were not all sent (stage $stage): $(cat "$work/err")"
  [ "$status" = 130 ] || fail "the script ended with status $status, not 130 (SIGINT's): $(cat "$work/err")"
  [ -s "$work/finish.done" ] || fail "the script's own command at its exit did not run to its end"
  [ ! -e "$work/caller" ] || fail "the script's own folder was left"
  [ ! -s "$work/err" ] || fail "the script wrote to standard error: $(cat "$work/err")"
  nothing_left
}

case="Ctrl+C, and INT, TERM and HUP while the stop runs"
run_script slow-end started more

case="Ctrl+C during the start, and more while the stop runs"
run_script slow-end-silent starting more

case="Ctrl+C during the start"
run_script slow-end-silent starting alone

case="Ctrl+C twice during the start"
run_script slow-end-silent starting again

case="Ctrl+C during the wait for quiet"
run_script slow-end quiet alone

case="Ctrl+C twice during the wait for quiet"
run_script slow-end quiet again

case="Ctrl+C while the script's own stop runs"
run_script slow-end stop alone

case="Ctrl+C twice while the script's own stop runs"
run_script slow-end stop again

# A script whose exit command does no timed read of its own, the window system not started, so that nothing
# in the exit but its own start clears the timer of the timed read that the exit began in (bash keeps it set
# where a signal's exit or a trap's leaves that read, and once it has run out, the next look for signals jumps
# back into the read). Its exit waits for the test's word (go), which comes well past that timer (1 s).
# exit_script <how the exit begins: ctrl-c (a Ctrl+C, in the timed read) | own-trap (the script's own trap of
# SIGUSR1 calling exit 0 in the timed read, then a Ctrl+C during the exit)>: it ends by SIGINT (status 130),
# its command having run to its end, nothing said.
cat >"$work/exit-script" <<'EOF'
set -uo pipefail
. "$1"
finish() {
  : >"$KV_STANDIN_DIR/exit.began"
  while [ ! -e "$KV_STANDIN_DIR/exit.go" ]; do sleep 0.05; done
  : >"$KV_STANDIN_DIR/finish.done"
}
kv_window_system_on_exit finish
trap 'exit 0' USR1
exec {never}<>"$KV_STANDIN_DIR/never"
: >"$KV_STANDIN_DIR/exit.ready"
while :; do read -r -t 1 -u "$never" || true; done
EOF
exit_script() {
  rm -f "$work"/exit.* "$work/finish.done"
  set -m
  KV_STANDIN_DIR="$work" bash "$work/exit-script" "$window_system" >"$work/out" 2>"$work/err" &
  local script=$! stage=ready how="$1" began=""
  set +m
  exit_step() {
    if [ "$stage" = ready ] && [ -e "$work/exit.ready" ]; then
      nap 0.2 # well inside the timed read
      if [ "$how" = ctrl-c ]; then kill -INT -- "-$script"; else kill -USR1 "$script"; fi
      stage=began
    elif [ "$stage" = began ] && [ -e "$work/exit.began" ]; then
      [ -n "$began" ] || began=$now
      if ((now - began >= 1500000)); then
        [ "$how" = ctrl-c ] || kill -INT -- "-$script"
        : >"$work/exit.go"
        stage=sent
      fi
    fi
  }
  await_bounded "$script" "the script" exit_step
  printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
  [ "$stage" = sent ] || fail "the script's exit did not begin (stage $stage): $(cat "$work/err")"
  [ "$status" = 130 ] || fail "the script ended with status $status, not 130 (SIGINT's): $(cat "$work/err")"
  [ -e "$work/finish.done" ] || fail "the script's own command at its exit did not run to its end"
  [ ! -s "$work/err" ] || fail "the script wrote to standard error: $(cat "$work/err")"
}

case="Ctrl+C in a timed read, the exit command reading none"
exit_script ctrl-c

case="Ctrl+C during an exit that the script's own trap began"
exit_script own-trap

# A tool guarded by kv_window_system_guard whose command answers Ctrl+C itself and ends with status 0, as the
# shell waits for it: the shell takes the key as answered and goes on, so the INT given on to the tool's group
# is passed over. The guard gives the group SIGTERM once its grace has passed: the tool ends by SIGINT
# (status 130), nothing said, nothing left running nor in TMPDIR.
cat >"$work/answering-script" <<'EOF'
set -uo pipefail
. "$1"
kv_window_system_guard "$@"
echo $$ >"$KV_STANDIN_DIR/answering.pid"
: >"$TMPDIR/made"
while :; do
  bash -c 'echo $$ >"$KV_STANDIN_DIR/answer.pid"; trap "exit 0" INT; exec {n}<>"$KV_STANDIN_DIR/never"
    while :; do read -r -t 1 -u "$n" || true; done'
done
EOF
case="Ctrl+C that a tool's command answers, the shell going on"
rm -rf "$work"/*.pid "$tmpdir"
mkdir -p "$tmpdir"
set -m
KV_STANDIN_DIR="$work" TMPDIR="$tmpdir" bash "$work/answering-script" "$window_system" >"$work/out" 2>"$work/err" &
answering=$!
set +m
answer_step() {
  if [ -n "$answering" ] && [ -e "$work/answer.pid" ]; then
    nap 0.2 # well inside the command's wait
    kill -INT -- "-$answering"
    answering=""
  fi
}
await_bounded "$answering" "the guarded script" answer_step
printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
[ -z "$answering" ] || fail "the Ctrl+C was not sent"
[ "$status" = 130 ] || fail "the script ended with status $status, not 130 (SIGINT's): $(cat "$work/err")"
[ ! -s "$work/err" ] || fail "the script wrote to standard error: $(cat "$work/err")"
nothing_left

# A guarded script (kv_window_system_guard, as every tool begins): its child is a program in a session of its
# own, waited for without bash's wait builtin until it has ended. guarded_script <name> <body>: the script,
# its body run by the child; the guard writes its own process id to guard.pid.
guarded_script() {
  cat >"$work/$1" <<EOF
set -uo pipefail
. "\$1"
kv_window_system_guarded || echo \$\$ >"\$KV_STANDIN_DIR/guard.pid"
kv_window_system_guard "\$@"
$2
EOF
}
# run_guarded <script> [step]: the script in a process group of its own, under the bound; sets status.
run_guarded() {
  rm -rf "$work"/*.pid "$work"/child.* "$tmpdir"
  mkdir -p "$tmpdir"
  set -m
  KV_STANDIN_DIR="$work" TMPDIR="$tmpdir" bash "$work/$1" "$window_system" >"$work/out" 2>"$work/err" &
  guarded=$!
  set +m
  await_bounded "$guarded" "the guarded script" "${2:-}"
}
# TMPDIR is empty and no process of the run is left: one still there, however soon after the run's end it would
# have gone, is named (and killed).
run_left_nothing() {
  stand_ins_ended
  list_strays
  ((${#strays[@]} == 0)) || fail "left running after the end: $(printf '%s; ' "${strays[@]}")"
  end_strays
  tmpdir_empty
}

# Signals 0-0.3 ms apart to a guarded sleep, once the sleep runs: INT then TERM a few hundred times (bash
# 5.2 broke at about 1 in 1,000 of those, "double free", status 134, the sleep left running), then every
# other pair and triple of INT, TERM and HUP. Each run ends by a signal that was sent (INT before TERM
# before HUP; bash itself now and then passes over an INT that another signal follows at once), with
# nothing left.
guarded_script sleeper 'echo $BASHPID >"$KV_STANDIN_DIR/sleep.pid"
exec sleep 30'
signals_step() {
  local pid exe t0 s
  [ -n "$signals" ] && pid="$(cat "$work/sleep.pid" 2>/dev/null)" && [ -n "$pid" ] || return 0
  exe="$(readlink "/proc/$pid/exe" 2>/dev/null)"
  [ "${exe##*/}" = sleep ] || return 0
  set -- $signals
  kill -s "$1" -- "-$guarded"
  shift
  for s in "$@"; do
    t0="${EPOCHREALTIME//[!0-9]/}"
    while ((${EPOCHREALTIME//[!0-9]/} - t0 < gap)); do :; done
    kill -s "$s" -- "-$guarded"
  done
  signals=""
}
# signal_runs <runs> <signal...>: counts the statuses in ended (status: runs).
signal_runs() {
  local runs="$1" r expected s
  shift
  ended=()
  for ((r = 0; r < runs; r++)); do
    signals="$*"
    gap=$((RANDOM % 300))
    await_turn_s=0.002 run_guarded sleeper signals_step
    [ -z "$signals" ] || fail "the signals were not sent (status $status): $(cat "$work/err")"
    ended[status]=$((${ended[status]:-0} + 1))
    expected=""
    for s in "$@"; do expected+=" $((128 + $(kill -l "$s")))"; done
    [[ "$expected " == *" $status "* ]] || fail "$* ${gap} us apart ended with status $status: $(cat "$work/err")"
    run_left_nothing
    if ((took > bound_us)); then
      fail "stopped at run $((r + 1)) of $runs: the guarded script did not end within the bound"
      bound_reached=1
      break
    fi
  done
}
# In three batches side by side, each in a folder of its own, for the time: its failures are said as they
# come, and counted here from its status.
case="INT then TERM 0-0.3 ms apart to a guarded sleep, 300 times"
now_us
t_cases="$now"
batches=()
# Each a job under job control, so that its runs do not ignore SIGINT, as a command started in the
# background without it does.
set -m
for batch in 1 2 3; do
  (
    set +m
    work="$work/batch$batch"
    tmpdir="$work/tmp"
    mkdir -p "$work"
    cp "$work/../sleeper" "$work/sleeper"
    signal_runs 100 INT TERM
    for s in "${!ended[@]}"; do echo "$s ${ended[s]}"; done >"$work/ended"
    exit $((failures > 0 ? 1 : 0))
  ) &
  batches+=($!)
done
set +m
for batch in "${batches[@]}"; do
  wait "$batch" || failures=$((failures + 1))
done
now_us
said="$(cat "$work"/batch*/ended | awk '{ n[$1] += $2 } END { for (s in n) printf "status %s: %d, ", s, n[s] }')"
printf '  %-55s %6.2f s (%s)\n' "$case" "$(awk -v t="$((now - t_cases))" 'BEGIN { print t / 1e6 }')" "${said%, }"
[ -n "$said" ] || fail "no run was counted"
case="every pair and triple of INT, TERM and HUP, 0-0.3 ms apart"
now_us
t_cases="$now"
bound_reached=""
for a in INT TERM HUP; do
  for b in INT TERM HUP; do
    [ -z "$bound_reached" ] || continue
    signal_runs 2 "$a" "$b"
    for c in INT TERM HUP; do [ -n "$bound_reached" ] || signal_runs 2 "$a" "$b" "$c"; done
  done
done
now_us
printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$((now - t_cases))" 'BEGIN { print t / 1e6 }')"

# A child that is slow to end at its signal (its trap takes 4 s, longer than the 3 s grace that what is left
# in its group is given, and a second signal comes meanwhile) is waited for to its end: the guard ends after
# it, by the first signal.
guarded_script slow-end 'trap "echo >\"\$KV_STANDIN_DIR/child.term\"; sleep 4; echo >\"\$KV_STANDIN_DIR/child.done\"; exit 0" TERM
: >"$KV_STANDIN_DIR/child.ready"
exec {n}<>"$KV_STANDIN_DIR/never"
while :; do read -r -t 1 -u "$n" || true; done'
slow_step() {
  if [ "$stage" = ready ] && [ -e "$work/child.ready" ]; then
    kill -TERM "$guarded"
    stage=term
  elif [ "$stage" = term ] && [ -e "$work/child.term" ]; then
    kill -HUP "$guarded"
    stage=sent
  fi
}
case="a child slow to end at its signal, and a second signal"
stage=ready
run_guarded slow-end slow_step
printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
[ "$stage" = sent ] || fail "the signals were not sent (stage $stage)"
[ -e "$work/child.done" ] || fail "the guard ended before its child's end at the signal had run to its end"
[ "$status" = 143 ] || fail "the guard ended with status $status, not 143 (SIGTERM's): $(cat "$work/err")"
run_left_nothing

# What the child leaves running in its group is ended once the child has ended by itself.
guarded_script leaves-one 'bash -c "echo \$\$ >\"\$KV_STANDIN_DIR/left.pid\"; exec sleep 600" &
while [ ! -s "$KV_STANDIN_DIR/left.pid" ]; do sleep 0.02; done
exit 3'
case="a child that leaves a process in its group"
run_guarded leaves-one
printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
[ "$status" = 3 ] || fail "the guard ended with status $status, not the child's 3: $(cat "$work/err")"
[ -s "$work/left.pid" ] || fail "the child's process was not started"
run_left_nothing

# What the child leaves in its group where no signal ends it: a process that the cgroup v1 freezer holds in
# uninterruptible sleep (state D, as on a wedged disk or network file system; SIGKILL too waits until it is
# thawed), then a Ctrl+C. The guard, its grace 1 s, names the process a grace after its SIGKILL and ends by
# SIGINT without it, well within the bound; thawed then, the process ends at the signals it holds pending.
# The freezer's cgroup is thawed and removed, and what is in it killed, however the test ends.
case="a child that leaves a process in uninterruptible sleep, at a Ctrl+C"
freezer="$(awk '$3 == "cgroup" && $4 ~ /(^|,)freezer(,|$)/ { print $2; exit }' /proc/self/mounts)"
if [ -z "$freezer" ] || ! mkdir "$freezer/kv-window-system.$$" 2>/dev/null; then
  printf '  %-55s skipped: no cgroup v1 freezer here\n' "$case"
else
  frozen_cgroup="$freezer/kv-window-system.$$"
  # A process thawed with a SIGKILL pending ends within moments, and the cgroup can go once it is empty.
  thaw_frozen() {
    local i
    [ -d "$frozen_cgroup" ] || return 0
    echo THAWED >"$frozen_cgroup/freezer.state"
    for ((i = 0; i < 200; i++)); do
      xargs -r kill -KILL <"$frozen_cgroup/cgroup.procs" 2>/dev/null
      rmdir "$frozen_cgroup" 2>/dev/null && break
      nap 0.01
    done
  }
  trap 'thaw_frozen; cleanup' EXIT
  cat >"$work/leaves-frozen" <<'EOF'
set -uo pipefail
. "$1"
kv_window_system_grace=1
kv_window_system_guarded || echo $$ >"$KV_STANDIN_DIR/guard.pid"
kv_window_system_guard "$@"
sleep 600 &
echo $! >"$KV_STANDIN_DIR/left.pid"
exec {n}<>"$KV_STANDIN_DIR/never"
while :; do read -r -t 1 -u "$n" || true; done
EOF
  frozen="" sent="" left=""
  frozen_step() {
    if [ -z "$frozen" ]; then
      left="$(cat "$work/left.pid" 2>/dev/null)"
      # Frozen once it is the sleep, so that its command line is the one the guard names.
      [ -n "$left" ] && [[ "$(readlink "/proc/$left/exe" 2>/dev/null)" == */sleep ]] || return 0
      echo "$left" >"$frozen_cgroup/cgroup.procs" && echo FROZEN >"$frozen_cgroup/freezer.state"
      frozen=1
    elif [ -z "$sent" ] && [ "$(cat "$frozen_cgroup/freezer.state")" = FROZEN ]; then
      kill -INT -- "-$guarded"
      sent=1
    fi
  }
  run_guarded leaves-frozen frozen_step
  printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
  state=""
  if [ -n "$left" ] && read -r state 2>/dev/null <"/proc/$left/stat"; then
    state="${state##*) }" state="${state%% *}"
  fi
  thaw_frozen
  trap cleanup EXIT
  [ -n "$sent" ] || fail "the left process was not frozen, or the Ctrl+C not sent (status $status): $(cat "$work/err")"
  [ "$status" = 130 ] || fail "the guard ended with status $status, not 130 (SIGINT's): $(cat "$work/err")"
  [ "$state" = D ] || fail "the left process was in state ${state:-gone} once the guard had ended, not D"
  said="The command's process $left (state D) did not end 1 s after its SIGKILL; the run ends without it: sleep 600"
  [ "$(cat "$work/err")" = "$said" ] || fail "the guard said \"$(cat "$work/err")\", not \"$said\""
  for ((i = 0; i < 200; i++)); do
    [ -n "$left" ] && ! ended "$left" || break
    nap 0.01
  done
  run_left_nothing
fi

# A guarded script that asks its terminal for a line, as sudo asks for a password, under a pseudo-terminal:
# its child has no terminal, so the question fails at once and is never shown; it is never stopped by the
# terminal (a background group that reads it would be, and wait so for ever, the terminal echoing what is
# typed at the question meanwhile). The line is typed once the question shows.
guarded_script asks 'echo $BASHPID >"$KV_STANDIN_DIR/asker.pid"
if exec 3<>/dev/tty; then
  printf "Password: " >&3
  IFS= read -r -s line <&3 && echo "read from the terminal: $line"
  exit 0
fi
echo "no terminal to ask"
exit 1'
ask_step() {
  local pid
  pid="$(cat "$work/asker.pid" 2>/dev/null)"
  local stat
  if [ -n "$pid" ] && read -r stat 2>/dev/null <"/proc/$pid/stat"; then
    stat="${stat##*) }"
    [[ "$stat" != [Tt]* ]] || stopped=1
  fi
  if [ -z "$typed" ] && [[ "$(<"$work/out")" == *"Password: "* ]]; then
    printf 'typed-secret\n' >&"$keys"
    typed=1
  fi
}
case="a guarded script that asks its terminal for a line"
if command -v script >/dev/null; then
  rm -rf "$work"/*.pid "$tmpdir" "$work/keys"
  mkdir -p "$tmpdir"
  mkfifo "$work/keys"
  exec {keys}<>"$work/keys"
  typed="" stopped=""
  set -m
  SHELL="$BASH" KV_STANDIN_DIR="$work" TMPDIR="$tmpdir" script -qefc "bash $(printf %q "$work/asks") $(printf %q "$window_system")" \
    /dev/null <&"$keys" >"$work/out" 2>"$work/err" &
  guarded=$!
  set +m
  await_bounded "$guarded" "the script under a terminal" ask_step
  exec {keys}>&-
  printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
  out="$(cat "$work/out")"
  [ -z "$stopped" ] || fail "the guarded script's child was stopped by the terminal"
  [ "$status" = 1 ] || fail "the guarded script ended with status $status, not its child's 1: $out"
  [[ "$out" == *"no terminal to ask"* ]] || fail "the child did not find that it has no terminal: $out"
  [ -z "$typed" ] || fail "the question was shown at the terminal: $out"
  [[ "$out" != *typed-secret* ]] || fail "the line typed was read or echoed: $out"
  run_left_nothing
else
  printf '  %-55s skipped: no script (util-linux) here\n' "$case"
fi

# A TMPDIR that is a folder, where the folder of a run cannot be made all the same (for root, -w always
# holds): the run ends at once with status 1, naming TMPDIR and why, its command not run. Two such: a
# folder of /proc (no folder can be made there whoever asks), and a full file system (a tmpfs without a free
# inode, mounted in a namespace of the test's own where that is allowed).
guarded_script unmade ': >"$KV_STANDIN_DIR/child.ran"'
# unmade_run <TMPDIR> <reason>
unmade_run() {
  rm -f "$work/child.ran"
  run_guarded_in "$1"
  printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
  [ "$status" = 1 ] || fail "the guard ended with status $status, not 1: $(cat "$work/err")"
  local said
  said="$(cat "$work/err")"
  [[ "$said" == "No folder for the run can be made in TMPDIR ($1): "?* ]] && { [ -z "$2" ] || [[ "$said" == *": $2" ]]; } ||
    fail "the message does not name TMPDIR and why: $said"
  [ ! -e "$work/child.ran" ] || fail "the guarded command ran"
}
run_guarded_in() {
  set -m
  KV_STANDIN_DIR="$work" TMPDIR="$1" ${namespace:-} bash "$work/unmade" "$window_system" >"$work/out" 2>"$work/err" &
  guarded=$!
  set +m
  await_bounded "$guarded" "the guarded script"
}
case="a TMPDIR of /proc, where no folder can be made"
namespace=""
unmade_run "/proc/$$/fd" ""
case="a TMPDIR on a full file system"
cat >"$work/full-tmpfs" <<'EOF'
mount -t tmpfs -o size=64k,nr_inodes=1 kv-full "$1" || exit 97
shift
exec "$@"
EOF
# The unshare options under which the mount script $1 mounts its tmpfs on $work/full here, in mount_options
# (empty where none does: not root, and no user namespaces).
mount_options() {
  local how
  mkdir -p "$work/full"
  mount_options=""
  for how in "--mount" "--user --map-root-user --mount"; do
    # shellcheck disable=SC2086 # the options split
    if unshare $how bash "$1" "$work/full" true 2>/dev/null; then
      mount_options="$how"
      return
    fi
  done
}
mount_options "$work/full-tmpfs"
namespace=""
[ -z "$mount_options" ] || namespace="unshare $mount_options bash $work/full-tmpfs $work/full"
if [ -n "$namespace" ]; then
  unmade_run "$work/full" "No space left on device"
else
  printf '  %-55s skipped: no tmpfs can be mounted here\n' "$case"
fi
namespace=""

# The stop on a file system with no free block left (a tmpfs of 256 KiB, filled once the start has made its
# folder there): the caller's traps stand as they were, the folder is gone, nothing is said (the traps were
# kept in a file once, which the full disk refused: "trap: write error", the traps lost).
case="the stop on a full file system"
cat >"$work/small-tmpfs" <<'EOF'
mount -t tmpfs -o size=256k kv-small "$1" || exit 97
shift
exec "$@"
EOF
cat >"$work/full-stop" <<'EOF'
set -uo pipefail
. "$1"
kv_window_system_grace=1
trap 'echo caller INT' INT
trap 'echo caller TERM' TERM
trap 'echo caller HUP' HUP
before="$(trap -p INT TERM HUP)"
kv_window_system_start --no-window-manager || exit 1
head -c 1M /dev/zero 2>/dev/null >"$TMPDIR/fill"
! printf x 2>/dev/null >"$TMPDIR/probe" || echo "the file system did not fill"
kv_window_system_stop
[ "$(trap -p INT TERM HUP)" = "$before" ] && echo "the traps stand"
rm -f "$TMPDIR/fill" "$TMPDIR/probe"
echo "left:$(ls -A "$TMPDIR")"
EOF
mount_options "$work/small-tmpfs"
namespace=""
[ -z "$mount_options" ] || namespace="unshare $mount_options"
if [ -n "$namespace" ]; then
  rm -rf "$work"/*.pid
  # shellcheck disable=SC2086 # the options split
  PATH="$work/bin:$PATH" KV_STANDIN_DIR="$work" KV_STANDIN_XVFB=whole TMPDIR="$work/full" \
    $namespace bash "$work/small-tmpfs" "$work/full" bash "$work/full-stop" "$window_system" >"$work/out" 2>"$work/err" &
  await_bounded $! "the start and stop"
  printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
  out="$(cat "$work/out")"
  [ "$status" = 0 ] && [ "$out" = $'the traps stand\nleft:' ] ||
    fail "the stop on a full file system ended with status $status, saying $(tr '\n' ' ' <<<"$out"): $(cat "$work/err")"
  [ ! -s "$work/err" ] || fail "the stop wrote to standard error: $(cat "$work/err")"
  stand_ins_ended
else
  printf '  %-55s skipped: no tmpfs can be mounted here\n' "$case"
fi
namespace=""

# The stop where the caller's traps do not come whole: their lister, a child of the caller's shell, made to fail
# part-way by a function of the caller's that stands in for trap there (the shell's own trap everywhere else). It
# writes a piece of the list and ends (cut: the traps of INT and a piece of TERM's, no NUL), the whole list but not
# its NUL (no NUL), or the list and its NUL but a piece of the second list, of the signals the caller ignores
# (ignored cut). The stop evaluates nothing of it and leaves the caller's traps standing as they were, untouched
# (neither held nor reset to their defaults), says so once and nothing else, and does all it does besides: the
# server ended, the folder gone, the display named before given back.
cat >"$work/short-list" <<'EOF'
set -uo pipefail
. "$1"
kv_window_system_grace=1
trap 'echo caller INT' INT
trap 'echo caller TERM' TERM
trap 'echo caller HUP' HUP
before="$(trap -p INT TERM HUP)"
kv_window_system_start --no-window-manager || exit 1
trap() {
  if [ "$BASHPID" != "$$" ] && [ "$*" = "-p INT TERM HUP" ]; then
    case "$KV_LISTER" in
      cut) builtin printf '%s' "trap -- 'echo caller INT' SIGINT"$'\n'"trap -- 'echo cal" ;;
      no-nul) builtin trap "$@" ;;
      ignored-cut) builtin trap "$@"; builtin printf '\0 INT' ;;
    esac
    exit 1
  fi
  builtin trap "$@"
}
kv_window_system_stop
unset -f trap
after="$(trap -p INT TERM HUP)"
if [ "$after" = "$before" ]; then echo "the traps stand"; else echo "the traps are now: $after"; fi
echo "display ${DISPLAY-unset}"
echo "left:$(ls -A "$TMPDIR")"
EOF
for lister in cut no-nul ignored-cut; do
  case="a list of the traps that comes short: ${lister/-/ }"
  rm -rf "$work"/*.pid "$tmpdir"
  mkdir -p "$tmpdir"
  PATH="$work/bin:$PATH" KV_STANDIN_DIR="$work" KV_STANDIN_XVFB=whole KV_LISTER="$lister" TMPDIR="$tmpdir" DISPLAY=:before \
    env --default-signal=INT,QUIT,HUP bash "$work/short-list" "$window_system" </dev/null >"$work/out" 2>"$work/err" &
  await_bounded $! "the start and stop"
  printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
  out="$(cat "$work/out")"
  [ "$status" = 0 ] && [ "$out" = $'the traps stand\ndisplay :before\nleft:' ] ||
    fail "the stop ended with status $status, saying $(tr '\n' ' ' <<<"$out")"
  [ "$(cat "$work/err")" = "kv_window_system_stop: the traps of INT, TERM and HUP could not be listed whole: they are left as they stand, and a signal during the stop meets them" ] ||
    fail "the stop did not say once, and alone, that the traps could not be listed whole: $(cat "$work/err")"
  run_left_nothing
done

# Signals to the group of a guarded script in the first moment of its run, 0-1.5 ms after the folder of the
# run appears in TMPDIR, while the guard makes its folders and starts its child (first_moment_runs.sh): each
# run ends by the signal, TMPDIR empty, nothing said. Three batches side by side for each signal: INT 300
# times, TERM 60. Bash 5.2 skips the command of a trap that it runs while a break is under way, and the guard
# once left its loop of names for the folder by a break just as these signals come: 340b753 lost an INT in 2
# of 3,000 runs here and in 7 of 3,000 on a clean clone, the command running to its end; and its helper for
# mkdir spun for ever in about 1 run in 7,000 given INT, the folder left. The README states the rate now that
# every such loop ends by its condition and the helper holds the signals back: none of 15,000 INT runs nor of
# 12,000 TERM runs. None may leave a folder or say anything; where one is lost, the rate is measured again on
# ten times the runs, of which one more may be lost: at a rate of 1 in 20,000 such a round comes in fewer than
# 2 of 100 runs of this test, and fails in about 1 of 100 rounds, so that the row fails where the stated rate
# is exceeded, not by chance.
# 15f6308 left a folder in about 1 run in 50.
# first_moment_round <signal> <runs per batch>: sets f_runs, f_lost, f_left and f_said.
first_moment_round() {
  local batch batches=() counts
  for batch in 1 2 3; do
    "$(dirname "$0")/first_moment_runs.sh" "$window_system" "$1" "$2" "$work/first$1$batch" \
      >"$work/first$1$batch.out" 2>"$work/first$1$batch.err" &
    batches+=($!)
  done
  for batch in "${!batches[@]}"; do
    wait "${batches[batch]}"
    grep -qE "^$1: $2 runs, [0-9]+ lost, [0-9]+ left a folder, [0-9]+ wrote" "$work/first$1$((batch + 1)).out" ||
      fail "first_moment_runs.sh gave no count: $(cat "$work/first$1$((batch + 1)).out" "$work/first$1$((batch + 1)).err")"
  done
  counts="$(cat "$work"/first"$1"?.out | awk '{ r += $2; l += $4; f += $6; e += $10 } END { print r, l, f, e }')"
  read -r f_runs f_lost f_left f_said <<<"$counts"
}
for s in INT TERM; do
  per_batch=100 lost_at_most=0 again_at_most=1
  [ "$s" = INT ] || per_batch=20
  case="$s to the group 0-1.5 ms after the run's folder appears, $((3 * per_batch)) times"
  now_us
  t_cases="$now"
  first_moment_round "$s" "$per_batch"
  said="$f_runs runs, $f_lost lost, $f_left folders left, $f_said said"
  ((f_left == 0 && f_said == 0)) ||
    fail "$s in the first moment: $said: $(cat "$work"/first"$s"?.err)"
  if ((f_lost > lost_at_most && f_left == 0 && f_said == 0)); then
    first_moment_round "$s" $((10 * per_batch))
    said+="; again: $f_runs runs, $f_lost lost, $f_left folders left, $f_said said"
    ((f_lost <= again_at_most && f_left == 0 && f_said == 0)) ||
      fail "$s in the first moment, more lost than the README's rate: $said: $(cat "$work"/first"$s"?.err)"
  fi
  now_us
  printf '  %-55s %6.2f s (%s)\n' "$case" "$(awk -v t="$((now - t_cases))" 'BEGIN { print t / 1e6 }')" "$said"
done

# A run under job control (set -m, as in an interactive shell that sources this): bash makes each command
# started beside it the leader of a group of its own, where setsid would fork and end at once. The program
# (a sleep of a second) and the function are each waited for, their TMPDIR standing until they end, and
# job control is on again afterwards, with no job left in the shell's table (where a finished helper would take
# %1). The shell's own processor time over the run stays below a quarter of
# a second: it sleeps while it waits, looking every 20 ms (a few hundredths of a second in all), where a wait
# that spins takes a second's worth (less only on a machine loaded past four times its cores).
cat >"$work/monitor" <<'EOF2'
. "$1"
set -m
shell_ticks() { local stat; read -r stat <"/proc/$$/stat"; stat=(${stat##*) }); echo $((stat[11] + stat[12])); }
ticks0="$(shell_ticks)"
t0="${EPOCHREALTIME//[!0-9]/}"
kv_window_system_run bash -c 'sleep 1; [ -d "$TMPDIR" ] && echo "program: its TMPDIR stands"; exit 3'
echo "program status $? after $(((${EPOCHREALTIME//[!0-9]/} - t0) / 1000)) ms, processor $(($(shell_ticks) - ticks0)) ticks"
waited() { sleep 1; [ -d "$TMPDIR" ] && echo "function: its TMPDIR stands"; return 4; }
t0="${EPOCHREALTIME//[!0-9]/}"
kv_window_system_run waited
echo "function status $? after $(((${EPOCHREALTIME//[!0-9]/} - t0) / 1000)) ms"
kv_window_system_at_terminal bash -c 'exit 5'
echo "check status $?"
[[ "$-" == *m* ]] && echo "job control on"
jobs >"$TMPDIR/jobs"
[ -s "$TMPDIR/jobs" ] && echo "jobs left: $(tr '\n' ' ' <"$TMPDIR/jobs")" || echo "no job left"
rm -f "$TMPDIR/jobs"
EOF2
case="a run under job control (set -m)"
rm -rf "$tmpdir"
mkdir -p "$tmpdir"
TMPDIR="$tmpdir" bash "$work/monitor" "$window_system" >"$work/out" 2>"$work/err" &
await_bounded $! "the script"
printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
out="$(cat "$work/out")"
ticks_per_s="$(getconf CLK_TCK)"
for who in program function; do
  [[ "$out" == *"$who: its TMPDIR stands"* ]] || fail "the $who's TMPDIR did not stand while it ran: $out $(cat "$work/err")"
  after="$(sed -n "s/^$who status \([0-9]*\) after \([0-9]*\) ms.*/\1 \2/p" <<<"$out")"
  [ -n "$after" ] && [ "${after% *}" = "$([ "$who" = program ] && echo 3 || echo 4)" ] && ((${after#* } >= 1000)) ||
    fail "the $who was not waited for: $out"
done
ticks="$(sed -n 's/.*processor \([0-9]*\) ticks$/\1/p' <<<"$out")"
[ -n "$ticks" ] && ((ticks * 4 < ticks_per_s)) || fail "the shell used $ticks ticks of processor time in a second's wait: $out"
[[ "$out" == *"check status 5"* ]] || fail "the check under job control did not give its status: $out"
[[ "$out" == *"job control on"* ]] || fail "job control was not given back: $out"
[[ "$out" == *"no job left"* ]] || fail "the runs left jobs in the shell's table: $out"
[ ! -s "$work/err" ] || fail "the run wrote to standard error: $(cat "$work/err")"
run_left_nothing

# tools/start-window-picture.sh given INT or TERM to its process alone (kill PID) while its installation check
# runs, here a stand-in dpkg-query that sleeps 8 s: the tool ends by the signal (status 130 or 143) in less
# than half the stand-in's time, the check and everything it started ended, nothing of the run started (no
# guard's child, no X server), nothing said. The stand-in may also ignore SIGTERM, as its sleep then does (so
# both outlive the check's own shell, which dies of it: they are killed once the tool's grace of 3 s has
# passed, and the tool ends within 8 s), or leave a process behind that has left its parent, (sleep 30 &),
# which only its process group still ties to the check.
tool="$(cd "$(dirname "$window_system")/.." && pwd)/tools/start-window-picture.sh"
mkdir -p "$work/check-bin"
cat >"$work/check-bin/dpkg-query" <<'EOF2'
#!/usr/bin/env bash
case "${KV_STANDIN_CHECK:-}" in
  deaf) trap '' TERM ;;
  # The query itself waits, and a signal to it ends it.
  sleeps) echo $$ >"$KV_STANDIN_DIR/dpkg-query.pid"; exec sleep 8 ;;
  # Finds every package named installed, at once.
  quick)
    shift 2
    for p in "$@"; do echo "$p install ok installed"; done
    exit 0
    ;;
  leaves) (sleep 30 & echo $! >"$KV_STANDIN_DIR/left.pid") ;;
  # Finds no package (every one missing), at once.
  missing)
    echo $$ >"$KV_STANDIN_DIR/dpkg-query.pid"
    echo "dpkg-query: no packages found matching $3" >&2
    exit 1
    ;;
  held)
    # Ends of itself once the test says so, finding no package (every one missing), as dpkg-query says.
    echo $$ >"$KV_STANDIN_DIR/dpkg-query.pid"
    for ((i = 0; i < 2000; i++)); do [ -e "$KV_STANDIN_DIR/query.go" ] && break; sleep 0.01; done
    echo "dpkg-query: no packages found matching $3" >&2
    exit 1
    ;;
esac
sleep 8 &
echo $! >"$KV_STANDIN_DIR/dpkg-query-sleep.pid"
echo $$ >"$KV_STANDIN_DIR/dpkg-query.pid"
wait
echo "install ok installed"
EOF2
# An installation, had the check begun one, is seen and refused.
printf '#!/bin/sh\necho "$*" >>"$KV_STANDIN_DIR/apt-get.ran"\nexit 1\n' >"$work/check-bin/apt-get"
printf '#!/bin/sh\nexec "$@"\n' >"$work/check-bin/sudo"
cp "$work/bin/Xvfb" "$work/check-bin/Xvfb"
chmod +x "$work/check-bin/dpkg-query" "$work/check-bin/apt-get" "$work/check-bin/sudo"
# tool_signalled <signal> <stand-in's way> [group]: the tool given the signal once its check runs (to its group
# too with "group", as a terminal sends it); sets status, now and sent_at.
tool_signalled() {
  local to
  rm -rf "$work"/*.pid "$tmpdir"
  mkdir -p "$tmpdir"
  set -m
  PATH="$work/check-bin:$PATH" KV_STANDIN_DIR="$work" KV_STANDIN_CHECK="$2" TMPDIR="$tmpdir" \
    bash "$tool" "$work/picture.xwd" >"$work/out" 2>"$work/err" &
  guarded=$!
  set +m
  to="$guarded"
  [ "${3:-}" != group ] || to="-$guarded"
  check_step() {
    if [ -n "$signal_to" ] && [ -s "$work/dpkg-query.pid" ]; then
      now_us
      sent_at="$now"
      kill -s "$signal_to" -- "$to"
      signal_to=""
    fi
  }
  signal_to="$1" sent_at=""
  await_bounded "$guarded" "the tool" check_step
}
for how in "INT" "TERM" "TERM deaf" "INT leaves"; do
  s="${how%% *}" standin="${how#"$s"}" standin="${standin# }"
  case="start-window-picture.sh given $s while its check runs"
  [ "$standin" != deaf ] || case+=", the stand-in deaf to TERM"
  [ "$standin" != leaves ] || case+=", the stand-in leaving (sleep 30 &)"
  tool_signalled "$s" "$standin"
  printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
  [ -z "$signal_to" ] || fail "the check never ran (status $status): $(cat "$work/out" "$work/err")"
  [ "$status" = $((128 + $(kill -l "$s"))) ] || fail "the tool ended with status $status: $(cat "$work/out" "$work/err")"
  limit_us=4000000
  [ "$standin" != deaf ] || limit_us=8000000
  [ -n "$sent_at" ] && ((now - sent_at < limit_us)) || fail "the tool took $(((now - sent_at) / 1000)) ms to end"
  [ ! -e "$work/xvfb.pid" ] || fail "the run went on: an X server was started"
  [ ! -s "$work/err" ] || fail "the tool wrote to standard error: $(cat "$work/err")"
  run_left_nothing
done
# HUP 30 times, to the tool alone and to its group as a terminal that closes sends it, in turn: each ends the tool
# by SIGHUP, nothing said, nothing left.
case="start-window-picture.sh given HUP while its check runs, 30 times"
now_us
t_cases="$now" hup_failed=""
for ((r = 1; r <= 30; r++)); do
  tool_signalled HUP "" "$( ((r % 2)) && echo group)"
  if [ -n "$signal_to" ] || [ "$status" != 129 ] || [ -s "$work/err" ]; then
    hup_failed+=" run $r: status $status, ${signal_to:+the check never ran, }said: $(cat "$work/err");"
  fi
  run_left_nothing
  ((took <= bound_us)) || { hup_failed+=" stopped there, the tool not ended within the bound;"; break; }
done
now_us
printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$((now - t_cases))" 'BEGIN { print t / 1e6 }')"
[ -z "$hup_failed" ] || fail "$hup_failed"
rm -f "$work/picture.xwd" "$work/picture.log"

# The keeper's pipes as a test sees them: the number of bytes waiting in the pipe that descriptor $2 of process
# $1 reads (FIONREAD on a second opening of it, which reads nothing), into bytes; and whether process $1 has INT
# pending (held back), in pending_int.
pipe_bytes() {
  bytes="$(perl -e 'open(my $f, "<", $ARGV[0]) or exit 1; my $n = pack("L", 0);
ioctl($f, 0x541B, $n) or exit 1; print unpack("L", $n)' "/proc/$1/fd/$2" 2>/dev/null)" || bytes=""
}
int_pending() {
  local key value
  pending_int=""
  while read -r key value; do
    case "$key" in
      SigPnd: | ShdPnd:) (((0x${value: -8} >> 1) & 1)) && pending_int=1 ;;
    esac
  done 2>/dev/null <"/proc/$1/status"
  [ -n "$pending_int" ]
}
# The keeper of tool $1 (its child, a perl; the child of its wrapper, strace, in the row that wraps it), into
# keeper; "" where there is none yet.
find_keeper() {
  local kid kids grand g
  keeper=""
  kids=() grand=()
  read -r -a kids 2>/dev/null <"/proc/$1/task/$1/children" # no line end
  for kid in "${kids[@]}"; do
    if [[ "$(readlink "/proc/$kid/exe" 2>/dev/null)" == */perl* ]]; then
      keeper="$kid"
    else
      read -r -a grand 2>/dev/null <"/proc/$kid/task/$kid/children"
      for g in "${grand[@]}"; do
        [[ "$(readlink "/proc/$g/exe" 2>/dev/null)" != */perl* ]] || keeper="$g"
      done
    fi
  done
}
# The descriptor that keeper $1 reads the shell's letters on (its third argument after the script), into tell_fd.
keeper_tell_fd() {
  local args=()
  tell_fd=""
  mapfile -d '' -t args 2>/dev/null <"/proc/$1/cmdline"
  ((${#args[@]} > 6)) && [ "${args[1]}" = -MPOSIX ] && tell_fd="${args[6]}"
  [[ "$tell_fd" =~ ^[0-9]+$ ]]
}

# A Ctrl+C during the installation check that bash would pass over: the check's shell is stopped as its
# dpkg-query ends of itself (finding no package), so that the INT comes to it while it waits for a command that
# did not die of it (bash then takes the key as answered and goes on). The check ends by SIGINT all the same, and
# so does the tool, with no installation begun ("Installing", apt-get run) and nothing of the run started.
# (ec0f5fc took every package for missing, began installing them and ended with status 1.)
passed_over_step() {
  local q parent kids=() k
  case "$answer" in
    ctrl-c)
      [ -s "$work/dpkg-query.pid" ] || return 0
      q="$(cat "$work/dpkg-query.pid")"
      parent="$(awk '{ sub(/.*\) /, ""); print $2 }' "/proc/$q/stat" 2>/dev/null)"
      [ -n "$parent" ] || return 0
      kill -STOP "$parent"
      check_shell="$parent"
      : >"$work/query.go"
      answer=ending
      ;;
    ending)
      # Every child of the stopped shell (dpkg-query, and grep where it reads the query's words) has ended.
      read -r -a kids 2>/dev/null <"/proc/$check_shell/task/$check_shell/children"
      for k in "${kids[@]}"; do ended "$k" || return 0; done
      kill -INT -- "-$guarded"
      answer=interrupting
      ;;
    interrupting)
      int_pending "$check_shell" || return 0
      kill -CONT "$check_shell"
      answer=sent
      ;;
  esac
}
case="Ctrl+C as the check's dpkg-query ends of itself"
rm -rf "$work"/*.pid "$work/query.go" "$work/apt-get.ran" "$tmpdir"
mkdir -p "$tmpdir"
set -m
PATH="$work/check-bin:$PATH" KV_STANDIN_DIR="$work" KV_STANDIN_CHECK=held TMPDIR="$tmpdir" \
  bash "$tool" "$work/picture.xwd" >"$work/out" 2>"$work/err" &
guarded=$!
set +m
answer=ctrl-c check_shell=""
await_turn_s=0.002 await_bounded "$guarded" "the tool" passed_over_step
[ -z "$check_shell" ] || kill -CONT "$check_shell" 2>/dev/null
printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
[ "$answer" = sent ] || fail "the Ctrl+C was not sent as the query ended ($answer, status $status)"
[ "$status" = 130 ] || fail "the tool ended with status $status, not 130: $(cat "$work/out" "$work/err")"
[ ! -e "$work/apt-get.ran" ] || fail "an installation was begun: apt-get $(cat "$work/apt-get.ran")"
! grep -q Installing "$work/out" || fail "the check said: $(cat "$work/out")"
[ ! -e "$work/xvfb.pid" ] || fail "the run went on: an X server was started"
run_left_nothing
rm -f "$work/query.go" "$work/apt-get.ran"

# A Ctrl+C after the package query, before the installation begins: the check, finding every package missing,
# says what it installs ("Installing: ...") on a standard output that nothing reads (a pipe already full), and the
# Ctrl+C comes while it waits to write there (write on descriptor 1, /proc/PID/syscall). The check ends by SIGINT
# all the same, and so does the tool, with no installation begun. The pipe is emptied once the Ctrl+C is sent.
case "$(uname -m)" in
  x86_64) write_call=1 ;;
  aarch64) write_call=64 ;;
  *) write_call="" ;;
esac
# The pipe of fifo $1, filled (written without waiting until it takes no more), or emptied.
fill_pipe() {
  perl -e 'use Fcntl; sysopen(my $f, $ARGV[0], O_WRONLY | O_NONBLOCK) or exit 1;
1 while defined syswrite($f, "x" x 4096)' "$1"
}
empty_pipe() {
  perl -e 'use Fcntl; sysopen(my $f, $ARGV[0], O_RDONLY | O_NONBLOCK) or exit 1; 1 while sysread($f, my $b, 65536)' "$1"
}
unread_step() {
  local kids=() call fd
  [ "$answer" = ctrl-c ] && [ -s "$work/dpkg-query.pid" ] || return 0
  # The check's shell: the keeper's child.
  find_keeper "$guarded"
  [ -n "$keeper" ] || return 0
  read -r -a kids 2>/dev/null <"/proc/$keeper/task/$keeper/children" # no line end
  ((${#kids[@]} > 0)) && read -r call fd _ 2>/dev/null <"/proc/${kids[0]}/syscall" || return 0
  [ "$call $fd" = "$write_call 0x1" ] || return 0
  kill -INT -- "-$guarded"
  empty_pipe "$work/unread"
  answer=sent
}
case="Ctrl+C as the check says what it installs, before installing"
if [ -n "$write_call" ]; then
  rm -rf "$work"/*.pid "$work/apt-get.ran" "$work/unread" "$tmpdir"
  mkdir -p "$tmpdir"
  mkfifo "$work/unread"
  exec {unread}<>"$work/unread"
  fill_pipe "$work/unread"
  set -m
  PATH="$work/check-bin:$PATH" KV_STANDIN_DIR="$work" KV_STANDIN_CHECK=missing TMPDIR="$tmpdir" \
    bash "$tool" "$work/picture.xwd" >"$work/unread" 2>"$work/err" &
  guarded=$!
  set +m
  answer=ctrl-c
  await_turn_s=0.002 await_bounded "$guarded" "the tool" unread_step
  exec {unread}<&-
  printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
  [ "$answer" = sent ] || fail "the Ctrl+C was not sent as the check wrote (status $status): $(cat "$work/err")"
  [ "$status" = 130 ] || fail "the tool ended with status $status, not 130: $(cat "$work/err")"
  [ ! -e "$work/apt-get.ran" ] || fail "an installation was begun: apt-get $(cat "$work/apt-get.ran")"
  [ ! -e "$work/xvfb.pid" ] || fail "the run went on: an X server was started"
  run_left_nothing
  rm -f "$work/unread" "$work/apt-get.ran"
else
  printf '  %-55s skipped: no write call known for %s\n' "$case" "$(uname -m)"
fi

# The package query as scripts/test and scripts/run make it, in their own shell (kv_install_missing of
# scripts/deps.sh, on the stand-in dpkg-query), each call a step of a caller's loop. A Ctrl+C (INT to the loop's
# group) while the query runs ends the step by SIGINT, and with it the loop, as a shell's loop ends when its
# command dies of SIGINT; a query ended by TERM alone (from elsewhere) names no package missing: the step ends by
# TERM, nothing installed, and the loop goes on. Then the caller's own INT trap, and its INT ignored (set by trap
# '' or begun so), stand after a query as they stood before, one that found every package installed.
deps="$(dirname "$window_system")/deps.sh"
cat >"$work/query-step" <<'EOF2'
. "$1"
KV_PACKAGES="kv-one kv-two"
eval "$2"
before="$(trap -p INT)"
kv_install_missing
echo "the query returned $?"
after="$(trap -p INT)"
[ -n "$before" ] && [ "$after" = "$before" ] && echo "INT as before" || echo "INT before: $before; after: $after"
EOF2
cat >"$work/query-loop" <<'EOF2'
for step in 1 2; do
  bash "$KV_STANDIN_DIR/query-step" "$@"
  echo "step $step: $?"
  export KV_STANDIN_CHECK=quick
done
echo "the loop went on"
EOF2
query_step() {
  if [ "$query_to" != sent ] && [ -s "$work/dpkg-query.pid" ]; then
    if [ "$query_to" = TERM ]; then
      kill -TERM "$(cat "$work/dpkg-query.pid")"
    else
      kill -INT -- "-$guarded"
    fi
    query_to=sent
  fi
}
for how in "INT" "TERM"; do
  case="the package query given $how, in a caller's loop"
  rm -rf "$work"/*.pid "$work/apt-get.ran" "$tmpdir"
  mkdir -p "$tmpdir"
  set -m
  PATH="$work/check-bin:$PATH" KV_STANDIN_DIR="$work" KV_STANDIN_CHECK=sleeps TMPDIR="$tmpdir" bash "$work/query-loop" "$deps" "" \
    </dev/null >"$work/out" 2>"$work/err" &
  guarded=$!
  set +m
  query_to="$how"
  await_bounded "$guarded" "the loop" query_step
  printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
  [ "$query_to" = sent ] || fail "the $how was not sent while the query ran (status $status)"
  if [ "$how" = INT ]; then
    [ "$status" = 130 ] && [ ! -s "$work/out" ] || fail "the loop ended with status $status, saying: $(cat "$work/out")"
  else
    [ "$status" = 0 ] && [ "$(head -n 1 "$work/out")" = "step 1: 143" ] &&
      [ "$(tail -n 1 "$work/out")" = "the loop went on" ] ||
      fail "the step did not end by TERM (the loop's status $status): $(cat "$work/out")"
  fi
  [ ! -e "$work/apt-get.ran" ] || fail "an installation was begun: apt-get $(cat "$work/apt-get.ran")"
  run_left_nothing
done
for how in "trap 'echo its own trap' INT" "trap '' INT" "begun ignoring INT"; do
  case="the caller's INT after the query: ${how% INT}"
  rm -rf "$work"/*.pid "$tmpdir"
  mkdir -p "$tmpdir"
  # At its default unless begun ignored, where a command started beside this shell begins with INT ignored.
  query_env=(--default-signal=INT) query_trap="$how"
  [ "$how" != "begun ignoring INT" ] || query_env=(--ignore-signal=INT) query_trap=""
  PATH="$work/check-bin:$PATH" KV_STANDIN_DIR="$work" KV_STANDIN_CHECK=quick TMPDIR="$tmpdir" \
    env "${query_env[@]}" bash "$work/query-step" "$deps" "$query_trap" </dev/null >"$work/out" 2>"$work/err" &
  await_bounded $! "the query"
  printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
  [ "$status" = 0 ] && [ "$(cat "$work/out")" = $'the query returned 0\nINT as before' ] ||
    fail "status $status: $(cat "$work/out" "$work/err")"
  run_left_nothing
done

# No program runs between the package query and the installation, where a Ctrl+C that came while the shell waited
# for one that then ended of itself would be passed over and the installation begun (the check asked id for the
# user once, 3-10 ms after the query): every package missing, the programs that the query's shell and its children
# start (strace -ff: each process's first program, by the time of its exec, its interpreter's left out) are the
# query and, next, the installation's first, apt-get (sudo for a user).
case="no program between the package query and the installation"
if command -v strace >/dev/null; then
  rm -rf "$work"/*.pid "$work/apt-get.ran" "$work/trace" "$tmpdir"
  mkdir -p "$tmpdir" "$work/trace"
  PATH="$work/check-bin:$PATH" KV_STANDIN_DIR="$work" KV_STANDIN_CHECK=missing TMPDIR="$tmpdir" \
    strace -ff -ttt -qq -e trace=execve -e signal=none -o "$work/trace/query" bash "$work/query-step" "$deps" "" \
    </dev/null >"$work/out" 2>"$work/err" &
  await_bounded $! "the query"
  printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
  programs="$(for f in "$work/trace"/query.*; do
    sed -n 's/^\([0-9.]*\) execve("\([^"]*\)".* = 0$/\1 \2/p' "$f" | head -n 1
  done | sort -n | sed 's:.*/::' | tr '\n' ' ')"
  [[ " $programs" == *" dpkg-query apt-get "* || " $programs" == *" dpkg-query sudo "* ]] ||
    fail "the programs run were: $programs"
  [ -e "$work/apt-get.ran" ] || fail "the installation was not begun: $(cat "$work/out" "$work/err")"
  run_left_nothing
  rm -rf "$work/apt-get.ran" "$work/trace"
else
  printf '  %-55s skipped: no strace here (Debian package strace)\n' "$case"
fi

# The caller's traps are given back by kv_window_system_run, after its command and where its folder cannot be
# made, and by kv_window_system_at_terminal, after every one of several runs in a row; traps longer than a pipe
# holds (64 KiB) too, an INT trap of 70,000 characters: the run returns (under the test's bound) and the traps
# stand as they were.
cat >"$work/traps" <<'EOF'
. "$1"
trap "echo caller INT${2:+ #$(printf "%0${2}d" 0)}" INT
trap 'echo caller TERM' TERM
before="$(trap -p INT TERM HUP)"
# Runs one after another, as a script makes them: each reads the traps afresh.
given=0
for run in 1 2 3 4 5 6 7 8 9 10 11 12; do
  kv_window_system_run true
  [ "$(trap -p INT TERM HUP)" = "$before" ] && given=$((given + 1))
done
[ "$given" = 12 ] && echo "given back after the command"
TMPDIR="/proc/$$/fd" kv_window_system_run true 2>/dev/null
[ "$(trap -p INT TERM HUP)" = "$before" ] && echo "given back where no folder was made"
given=0
for run in 1 2 3 4 5 6; do
  kv_window_system_at_terminal env true
  [ "$(trap -p INT TERM HUP)" = "$before" ] && given=$((given + 1))
done
[ "$given" = 6 ] && echo "given back after the check"
echo "the INT trap holds ${#before} characters of the traps"
EOF
for size in "" 70000; do
  case="the caller's traps given back${size:+, an INT trap of $size characters}"
  set -m
  bash "$work/traps" "$window_system" $size >"$work/out" 2>"$work/err" &
  set +m
  await_bounded $! "the script"
  printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
  out="$(cat "$work/out")"
  [ "$status" = 0 ] || fail "the script ended with status $status: $(cat "$work/err")"
  for where in "after the command" "where no folder was made" "after the check"; do
    [[ "$out" == *"given back $where"* ]] || fail "the caller's traps were not given back $where: ${out:0:300}"
  done
done

# The guard's functions in the caller's shell, whatever it is: an IFS without a space (IFS=:, the common
# IFS=$'\n\t', IFS=$'\n'), set -u, set -e, and commands that are the shell's own (eval, source, let, exit),
# run in the child shell: each run gives its command's status, the command saw its TMPDIR, nothing is said,
# nothing left; the check runs programs in that shell too.
printf '[ -d "$TMPDIR" ] || return 9\nreturn 7\n' >"$work/sourced"
cat >"$work/callers-shell" <<'EOF'
. "$1"
eval "$2"
ifs="$IFS"
in_function() { [ -d "$TMPDIR" ] && return "${1:-4}"; }
# Under set -e too, a call whose command succeeds goes on.
kv_window_system_run true
kv_window_system_run in_function 0
kv_window_system_at_terminal bash -c 'exit 0'
echo "went on"
s=0; kv_window_system_run bash -c '[ -d "$TMPDIR" ] && exit 3' || s=$?
echo "program $s"
s=0; kv_window_system_run in_function || s=$?
echo "function $s"
s=0; kv_window_system_run eval '[ -d "$TMPDIR" ] && exit 5' || s=$?
echo "eval $s"
s=0; kv_window_system_run source "$3" || s=$?
echo "source $s"
s=0; kv_window_system_run let 0 || s=$?
echo "let $s"
s=0; kv_window_system_run exit 6 || s=$?
echo "exit $s"
s=0; kv_window_system_at_terminal bash -c 'exit 2' || s=$?
echo "check $s"
[ "$IFS" = "$ifs" ] && echo "IFS as it was"
EOF
expected=$'went on\nprogram 3\nfunction 4\neval 5\nsource 7\nlet 1\nexit 6\ncheck 2\nIFS as it was'
mapfile -t shells <<'EOF'
IFS=:
IFS=:; set -u
IFS=$'\n\t'
IFS=$'\n\t'; set -u
IFS=$'\n'
set -u
set -e
EOF
for shell in "${shells[@]}"; do
  case="runs in a shell of $shell"
  rm -rf "$tmpdir"
  mkdir -p "$tmpdir"
  set -m
  TMPDIR="$tmpdir" bash "$work/callers-shell" "$window_system" "$shell" "$work/sourced" >"$work/out" 2>"$work/err" &
  set +m
  await_bounded $! "the script"
  printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
  out="$(cat "$work/out")"
  [ "$out" = "$expected" ] || fail "the runs gave $(tr '\n' ' ' <<<"$out"), not $(tr '\n' ' ' <<<"$expected"): $(cat "$work/err")"
  [ ! -s "$work/err" ] || fail "the runs wrote to standard error: $(cat "$work/err")"
  run_left_nothing
done

# What a check or a run started that has left its parent, (sleep 30 &), and ignores SIGTERM, is killed once the
# grace has passed (1 s here) after the command itself has ended by itself: nothing of it outlives the call; so is
# what the check started in a session of its own, a double fork (setsid sleep in a subshell), as a daemon leaves.
# So too where the caller's shell does not expand paths (set -f): the look at what stays in the command's group
# reads the process table all the same.
cat >"$work/leaves-behind" <<'EOF'
. "$1"
eval "$2"
kv_window_system_grace=1
kv_window_system_at_terminal bash -c 'trap "" TERM; (sleep 30 & echo $! >"$KV_STANDIN_DIR/orphan-check.pid")
(setsid sleep 30 & echo $! >"$KV_STANDIN_DIR/orphan-check-session.pid"); exit 4'
echo "check $?"
kv_window_system_run bash -c 'trap "" TERM; (sleep 30 & echo $! >"$KV_STANDIN_DIR/orphan-run.pid"); exit 5'
echo "run $?"
set +f
for p in "$KV_STANDIN_DIR"/orphan-*.pid; do
  pid="$(cat "$p")"
  tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "KV_STANDIN_DIR=$KV_STANDIN_DIR" && echo "${p##*/} runs"
done
EOF
for shell in "" "set -f"; do
  case="a check and a run that leave behind what ignores SIGTERM${shell:+, under $shell}"
  rm -rf "$work"/*.pid "$tmpdir"
  mkdir -p "$tmpdir"
  set -m
  KV_STANDIN_DIR="$work" TMPDIR="$tmpdir" bash "$work/leaves-behind" "$window_system" "$shell" >"$work/out" 2>"$work/err" &
  set +m
  await_bounded $! "the script"
  printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
  out="$(cat "$work/out")"
  [ "$out" = $'check 4\nrun 5' ] || fail "the calls gave $(tr '\n' ' ' <<<"$out"), not check 4 run 5: $(cat "$work/err")"
  [ -s "$work/orphan-check.pid" ] && [ -s "$work/orphan-check-session.pid" ] && [ -s "$work/orphan-run.pid" ] ||
    fail "what the commands were to leave did not start"
  [ ! -s "$work/err" ] || fail "the calls wrote to standard error: $(cat "$work/err")"
  run_left_nothing
done

# The check keeps the signals its caller ignores. A script that runs it ($work/keeping: the check writes its
# number, sleeps 1 s and says it ran to its end), started under nohup (SIGHUP ignored), given HUP to its group as
# a closed terminal sends it while the check sleeps; and started by a script as a background job (tool &: SIGINT
# and SIGQUIT ignored), the Ctrl+C meant for that script (INT to its group) coming meanwhile. The check runs to
# its end, the script goes on and ends with 0, nothing said.
cat >"$work/keeping" <<'EOF'
. "$1"
kv_window_system_at_terminal bash -c 'echo $$ >"$KV_STANDIN_DIR/check.pid"; sleep 1; echo "the check ran to its end"'
echo "check $?"
EOF
cat >"$work/keeping-caller" <<'EOF'
trap 'echo "the caller took INT"' INT
bash "$KV_STANDIN_DIR/keeping" "$1" &
wait $!
wait $!
echo "the tool $?"
EOF
# keeping_step: the signal ($keep_signal) to the group once the check sleeps.
keeping_step() {
  if [ -n "$keep_signal" ] && sleeps_under "$work/check.pid"; then
    kill -s "$keep_signal" -- "-$guarded"
    keep_signal=""
  fi
}
# Process $1's (a pid file's) child is sleep.
sleeps_under() {
  local pid kid
  pid="$(cat "$1" 2>/dev/null)" && [ -n "$pid" ] || return 1
  kid=""
  read -r kid 2>/dev/null <"/proc/$pid/task/$pid/children" # no line end
  [ -n "$kid" ] || return 1
  [ "$(readlink "/proc/${kid%% *}/exe" 2>/dev/null)" = "$(readlink -f "$(command -v sleep)")" ]
}
# Under a pseudo-terminal, the test typing at it (keys written to script's standard input, a fifo):
# at_tty <command line> <step> starts it and waits under the bound; sets status and out (CRs taken out). The
# command line is run by bash, as a user's terminal runs it (script runs it with $SHELL, which a clean
# environment leaves unset, and then with /bin/sh, which dies of the Ctrl+C that bash passes over).
at_tty() {
  rm -rf "$work"/*.pid "$tmpdir" "$work/keys"
  mkdir -p "$tmpdir"
  : >"$work/out" # emptied before the steps look at it, not by the shell started beside this one
  mkfifo "$work/keys"
  exec {keys}<>"$work/keys"
  set -m
  SHELL="$BASH" TERM=dumb KV_STANDIN_DIR="$work" TMPDIR="$tmpdir" "${pinned[@]}" script -qefc "$1" /dev/null <&"$keys" >"$work/out" 2>"$work/err" &
  guarded=$!
  set +m
  [ -z "${typed_first:-}" ] || printf '%s\n' "${typed_first[@]}" >&"$keys"
  await_bounded "$guarded" "the shell under a terminal" "$2"
  exec {keys}>&-
  printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
  out="$(tr -d '\r' <"$work/out")"
}
# Process $1's program is sleep (so that what runs it has begun to wait).
sleeps() {
  local pid
  pid="$(cat "$1" 2>/dev/null)" && [ -n "$pid" ] && [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$(readlink -f "$(command -v sleep)")" ]
}

# The tools that run no installation check end what they started at INT, TERM or HUP, to the tool alone or to its
# group (Ctrl+C), as the guard ends it, saying nothing more: end-at-start-places.py (a Python tool) once its
# program runs (a stand-in that takes every signal at its default and would sleep on), and fresh-machine-check.sh
# during its debootstrap (a stand-in that answers each of the three with a status of its own, 1, which is no
# failure of the step to tell of). Each ends by the signal, nothing left running nor in TMPDIR (the program's
# folders were made there), nothing said after what it said before the signal.
tools_dir="$(cd "$(dirname "$window_system")/.." && pwd)/tools"
mkdir -p "$work/fresh-bin" "$work/debootstrap/scripts"
: >"$work/debootstrap/scripts/bookworm"
printf '#!/bin/sh\necho $$ >"$KV_STANDIN_DIR/program.pid"\nexec sleep 600\n' >"$work/places-program"
printf '#!/bin/sh\ntrap "exit 1" INT TERM HUP\necho $$ >"$KV_STANDIN_DIR/program.pid"\nsleep 600 &\nwait\n' \
  >"$work/fresh-bin/debootstrap"
chmod +x "$work/places-program" "$work/fresh-bin/debootstrap"
tool_signal_step() {
  # The places' program once it sleeps; debootstrap once its trap stands.
  [ "$tool_to" != sent ] && [ -s "$work/program.pid" ] || return 0
  [ "$tool_name" != end-at-start-places.py ] || sleeps "$work/program.pid" || return 0
  kill -s "${tool_to% *}" -- "$([ "${tool_to#* }" = group ] && echo "-$guarded" || echo "$guarded")"
  tool_to=sent
}
for tool_name in end-at-start-places.py fresh-machine-check.sh; do
  if [ "$tool_name" = end-at-start-places.py ] && ! command -v python3 >/dev/null; then
    printf '  %-55s skipped: no python3 here\n' "$tool_name"
    continue
  fi
  if [ "$tool_name" = fresh-machine-check.sh ] && [ "$(id -u)" != 0 ]; then
    printf '  %-55s skipped: it runs as root only\n' "$tool_name"
    continue
  fi
  for how in "INT alone" "INT group" "TERM alone" "HUP alone"; do
    case="$tool_name given ${how% *} $([ "${how#* }" = group ] && echo "to its group (Ctrl+C)" || echo "alone")"
    rm -rf "$work"/*.pid "$work/fresh" "$tmpdir"
    mkdir -p "$tmpdir"
    set -m
    if [ "$tool_name" = end-at-start-places.py ]; then
      KV_STANDIN_DIR="$work" TMPDIR="$tmpdir" "$tools_dir/$tool_name" "$work/places-program" :0 6 2 60000 \
        </dev/null >"$work/out" 2>"$work/err" &
    else
      PATH="$work/fresh-bin:$PATH" DEBOOTSTRAP_DIR="$work/debootstrap" KV_DEBIAN_MIRROR=http://stand-in.invalid/debian \
        KV_STANDIN_DIR="$work" TMPDIR="$tmpdir" "$tools_dir/$tool_name" bookworm "$work/fresh" \
        </dev/null >"$work/out" 2>"$work/err" &
    fi
    guarded=$!
    set +m
    tool_to="$how"
    await_bounded "$guarded" "$tool_name" tool_signal_step
    printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
    [ "$tool_to" = sent ] || fail "the signal was not sent (status $status): $(cat "$work/out" "$work/err")"
    [ "$status" = $((128 + $(kill -l "${how% *}"))) ] || fail "it ended with status $status: $(cat "$work/out" "$work/err")"
    said=""
    [ "$tool_name" = end-at-start-places.py ] ||
      said="Debian bookworm from http://stand-in.invalid/debian into $work/fresh/root"$'\n'"== debootstrap"
    [ "$(cat "$work/out")" = "$said" ] && [ ! -s "$work/err" ] || fail "it said: $(cat "$work/out" "$work/err")"
    run_left_nothing
  done
done
rm -rf "$work/fresh"

# measuretool-layout-tables.py given a Ctrl+C as it writes its files: it ends by SIGINT, no traceback.
case="measuretool-layout-tables.py given a Ctrl+C as it writes"
if command -v python3 >/dev/null; then
  mt_step() {
    [ "$tool_to" != sent ] && [ -n "$(ls -A "$work/mt-out" 2>/dev/null)" ] || return 0
    kill -INT -- "-$guarded"
    tool_to=sent
  }
  rm -rf "$work/mt-out"
  set -m
  python3 "$tools_dir/measuretool-layout-tables.py" "$work/mt-out" </dev/null >"$work/out" 2>"$work/err" &
  guarded=$!
  set +m
  tool_to=""
  await_turn_s=0.005 await_bounded "$guarded" "the tool" mt_step
  printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
  [ "$tool_to" = sent ] || fail "the Ctrl+C was not sent (status $status): $(head -c 1000 "$work/err")"
  [ "$status" = 130 ] || fail "it ended with status $status: $(head -c 1000 "$work/err")"
  [ ! -s "$work/out" ] && [ ! -s "$work/err" ] || fail "it said: $(head -c 1000 "$work/out" "$work/err")"
  rm -rf "$work/mt-out"
else
  printf '  %-55s skipped: no python3 here\n' "$case"
fi

for how in "HUP nohup" "INT background"; do
  keep_signal="${how%% *}"
  case="$keep_signal to the group of a tool begun with it ignored (${how#* }), during its check"
  rm -rf "$work"/*.pid "$tmpdir"
  mkdir -p "$tmpdir"
  set -m
  if [ "${how#* }" = nohup ]; then
    KV_STANDIN_DIR="$work" TMPDIR="$tmpdir" nohup bash "$work/keeping" "$window_system" </dev/null >"$work/out" 2>"$work/err" &
  else
    KV_STANDIN_DIR="$work" TMPDIR="$tmpdir" bash "$work/keeping-caller" "$window_system" </dev/null >"$work/out" 2>"$work/err" &
  fi
  guarded=$!
  set +m
  await_bounded "$guarded" "the tool" keeping_step
  printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
  out="$(cat "$work/out")"
  [ -z "$keep_signal" ] || fail "the check never slept (status $status): $out $(cat "$work/err")"
  [ "$status" = 0 ] || fail "the tool ended with status $status, not 0: $out $(cat "$work/err")"
  [[ "$out" == *"the check ran to its end"$'\n'"check 0"* ]] || fail "the check did not run to its end: $out"
  [ ! -s "$work/err" ] || fail "the tool wrote to standard error: $(cat "$work/err")"
  run_left_nothing
done

# The first processor this test may run on, where a row runs a tool and the signals' sender together.
one_cpu="$(taskset -pc $$ 2>/dev/null | sed 's/.*: *//; s/[-,].*//')"
[[ "$one_cpu" =~ ^[0-9]+$ ]] || one_cpu=""
# What a command is run with ("${pinned[@]}" COMMAND) to run on that processor (taskset, which becomes the
# command: its number is the command's), or nothing: set by pin_to_one_cpu from $on_cpu.
pinned=()
pin_to_one_cpu() {
  pinned=()
  [ -z "${on_cpu:-}" ] || pinned=(taskset -c "$one_cpu")
}
# start_tool <script>: $work/<script>, given the library, in a process group of its own as a terminal starts a
# command (on one processor where pinned says so), standard input /dev/null, its output in $work/out and
# $work/err; guarded is its number. The pid files and TMPDIR of the row before are gone.
start_tool() {
  rm -rf "$work"/*.pid "$tmpdir"
  mkdir -p "$tmpdir"
  set -m
  KV_STANDIN_DIR="$work" TMPDIR="$tmpdir" "${pinned[@]}" bash "$work/$1" "$window_system" </dev/null >"$work/out" 2>"$work/err" &
  guarded=$!
  set +m
}

# What the caller ignores, as each call's command sees it: QUIT begun ignored (env --ignore-signal) or set
# ignored by the caller's own trap '' stays ignored for a run's command and the check's; with neither it is
# at its default there. And the check's command holds none of the call's own descriptors (its pipes): it has
# the descriptors that a command the tool runs itself has.
cat >"$work/quit-kept" <<'EOF'
. "$1"
eval "$2"
# The program's own mask of ignored signals (grep reads its own status), and QUIT's bit in it.
shown() { local m; m="$(sed -n 's/^SigIgn:[[:space:]]*//p' "$1")"; echo "QUIT $(((0x$m >> 2) & 1))"; }
kv_window_system_run grep SigIgn /proc/self/status >"$KV_STANDIN_DIR/run.mask"
shown "$KV_STANDIN_DIR/run.mask"
kv_window_system_at_terminal grep SigIgn /proc/self/status >"$KV_STANDIN_DIR/check.mask"
shown "$KV_STANDIN_DIR/check.mask"
bash -c 'cd /proc/$$/fd && echo "own:" *'
kv_window_system_at_terminal bash -c 'cd /proc/$$/fd && echo "own:" *'
EOF
for how in "begun-ignored 1" "trap 1" "default 0"; do
  case="QUIT to the commands, the caller's ${how% *}"
  rm -rf "$tmpdir"
  mkdir -p "$tmpdir"
  quit_env=() quit_trap=""
  case "${how% *}" in
    begun-ignored) quit_env=(--ignore-signal=QUIT) ;;
    trap) quit_trap="trap '' QUIT" ;;
    default) quit_env=(--default-signal=QUIT) ;;
  esac
  set -m
  KV_STANDIN_DIR="$work" TMPDIR="$tmpdir" env "${quit_env[@]}" bash "$work/quit-kept" "$window_system" "$quit_trap" </dev/null >"$work/out" 2>"$work/err" &
  set +m
  await_bounded $! "the tool"
  printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
  out="$(cat "$work/out")"
  [ "$(grep -c "^QUIT ${how#* }\$" <<<"$out")" = 2 ] || fail "the commands did not both have QUIT ${how#* } (1 ignored): $out $(cat "$work/err")"
  [ "$(grep -c '^own:' <<<"$out")" = 2 ] && [ "$(grep '^own:' <<<"$out" | sort -u | wc -l)" = 1 ] ||
    fail "the check's command holds descriptors that the tool's own command does not: $out"
  [ ! -s "$work/err" ] || fail "the tool wrote to standard error: $(cat "$work/err")"
  run_left_nothing
done

# A caller's own trap '' TERM (set in the script, not begun with) keeps a run's command from a TERM to the
# script, alone or to its group: the command runs to its end and the run gives its status.
cat >"$work/term-kept" <<'EOF'
. "$1"
trap '' TERM
kv_window_system_run bash -c 'echo $$ >"$KV_STANDIN_DIR/run.pid"; sleep 1; echo "the command ran to its end"'
echo "run $?"
EOF
term_kept_step() {
  if [ "$term_to" != sent ] && sleeps_under "$work/run.pid"; then
    kill -TERM -- "$term_to"
    term_to=sent
  fi
}
for to in alone group; do
  case="TERM to the script ($to), its own trap '' TERM, during a run"
  start_tool term-kept
  term_to="$guarded"
  [ "$to" = alone ] || term_to="-$guarded"
  await_bounded "$guarded" "the script" term_kept_step
  printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
  [ "$term_to" = sent ] || fail "the TERM was not sent"
  [ "$status" = 0 ] && [ "$(cat "$work/out")" = $'the command ran to its end\nrun 0' ] ||
    fail "the script ended with $status, saying: $(cat "$work/out" "$work/err")"
  run_left_nothing
done

# INT to the tool's group and TERM to the tool alone in the same millisecond, during a check that answers the
# INT and goes on: the tool ends by TERM (143) at once, the check ended.
cat >"$work/int-term" <<'EOF'
. "$1"
kv_window_system_at_terminal bash -c 'trap ": >\"\$KV_STANDIN_DIR/answered\"" INT; echo $$ >"$KV_STANDIN_DIR/check.pid"
while :; do sleep 0.05; done'
echo "check $?"
EOF
int_term_step() {
  if [ "$answer" = wait ] && sleeps_under "$work/check.pid"; then
    kill -INT -- "-$guarded"
    kill -TERM "$guarded"
    answer=sent
  fi
}
case="INT to the group and TERM to the tool at once, in the check"
rm -f "$work/answered"
start_tool int-term
answer=wait
await_bounded "$guarded" "the tool" int_term_step
printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
[ "$answer" = sent ] || fail "the signals were not sent"
[ "$status" = 143 ] || fail "the tool ended with $status, not 143 (TERM's): $(cat "$work/out" "$work/err")"
[ ! -s "$work/err" ] || fail "the tool wrote to standard error: $(cat "$work/err")"
run_left_nothing
rm -f "$work/answered"

# A tool begun with SIGINT ignored (bash tool.sh & in a script) running kv_window_system_run, TERM to the tool:
# the tool ends by TERM, and its command with it.
cat >"$work/int-ignored-run" <<'EOF'
. "$1"
kv_window_system_run bash -c 'echo $$ >"$KV_STANDIN_DIR/run.pid"; exec sleep 600'
echo "run $?"
EOF
cat >"$work/int-ignored-caller" <<'EOF'
bash "$KV_STANDIN_DIR/int-ignored-run" "$1" &
echo $! >"$KV_STANDIN_DIR/tool.pid"
wait $!
echo "the tool $?"
EOF
int_ignored_step() {
  if [ "$sent" = no ] && sleeps "$work/run.pid"; then
    kill -TERM "$(cat "$work/tool.pid")"
    sent=yes
  fi
}
case="TERM to a tool begun with SIGINT ignored, during a run"
start_tool int-ignored-caller
sent=no
await_bounded "$guarded" "the tool's caller" int_ignored_step
printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
[ "$sent" = yes ] || fail "the TERM was not sent"
[ "$(cat "$work/out")" = "the tool 143" ] || fail "the tool did not end by TERM: $(cat "$work/out" "$work/err")"
! stand_in_runs "$work/run.pid" || fail "the run's command was left running"
run_left_nothing

# Every INT, TERM or HUP that the tool was not begun ignoring, at any moment of the check, ends the tool by it
# (128 + its number). $work/late: the check leaves a process whose TERM handler takes 0.4 s (the keeper's
# ending of what the check left then lasts that long), or one deaf to SIGTERM (the keeper's grace, 1 s here),
# and ends by itself (status 0); after the check the script ignores INT, so that an INT that came after the
# check had returned would leave the script to end with 0. INT, to the tool alone and to its group in turn,
# 0-100 ms after the check has seen its command's end (the command reaped, its number gone from the table of
# processes: an INT to the group before that is the command's to answer): each only while what it left still
# runs (a sample that comes later, which a load may bring, is made again), and each ends the tool with 130.
# Then again with the tool and the INT's sender on one processor, as a one-processor machine runs them.
cat >"$work/late" <<'EOF'
. "$1"
kv_window_system_grace=1
kv_window_system_at_terminal bash -c '
if [ "$KV_LATE" = deaf ]; then
  (trap "" TERM; echo $BASHPID >"$KV_STANDIN_DIR/left.pid"; exec sleep 30) &
else
  (trap "sleep 0.4; exit 0" TERM; echo $BASHPID >"$KV_STANDIN_DIR/left.pid"; while :; do sleep 0.05; done) 2>/dev/null &
fi
until [ -s "$KV_STANDIN_DIR/left.pid" ]; do sleep 0.01; done
echo $$ >"$KV_STANDIN_DIR/check.pid"
exit 0'
status=$?
trap "" INT
echo "check $status"
EOF
# The process that wrote pid file $1 has been reaped: it neither runs (stand_in_runs) nor waits as a zombie for
# its parent (a zombie's number is no other process's yet).
reaped() {
  local pid stat
  pid="$(cat "$1" 2>/dev/null)" && [ -n "$pid" ] || return 1
  ! stand_in_runs "$1" || return 1
  read -r stat 2>/dev/null <"/proc/$pid/stat" || return 0
  stat="${stat##*) }"
  [ "${stat%% *}" != Z ]
}
# late_step: INT, $late_delay ms after the check has seen its command's end, while what it left runs.
late_step() {
  local t0
  if [ "$late" = wait ] && [ -s "$work/check.pid" ] && reaped "$work/check.pid"; then
    now_us
    t0="$now"
    while ((now - t0 < late_delay * 1000)); do now_us; done
    if stand_in_runs "$work/left.pid"; then
      "${pinned[@]}" kill -INT -- "$late_to"
      late=sent
    else
      late=void
    fi
  fi
}
# start_late <slow | deaf> <alone | group>: the tool of $work/late in a process group of its own, what its check
# leaves slow or deaf to SIGTERM; late_step's INT goes to the tool alone or to its group.
start_late() {
  rm -rf "$work"/*.pid "$tmpdir"
  mkdir -p "$tmpdir"
  set -m
  KV_STANDIN_DIR="$work" TMPDIR="$tmpdir" KV_LATE="$1" "${pinned[@]}" bash "$work/late" "$window_system" >"$work/out" 2>"$work/err" &
  guarded=$!
  set +m
  late_to="$guarded"
  [ "$2" = alone ] || late_to="-$guarded"
  late=wait
}
for on_cpu in "" ${one_cpu:+$(command -v taskset)}; do
  pin_to_one_cpu
  late_failed="" late_runs=0 late_void=0
  now_us
  t_cases="$now"
  delays=(0 5 10 20 30 40 50 60 70 80 90 100 0 25 45 65 85 100)
  [ -z "$on_cpu" ] || delays=(0 0 5 10 25 50 100 100)
  for late_delay in "${delays[@]}"; do
    for tries in 1 2 3; do
      to=alone
      ((late_runs % 2 == 0)) || to=group
      start_late slow "$to"
      await_turn_s=0.001 await_bounded "$guarded" "the tool" late_step
      run_left_nothing
      [ "$late" = void ] || break
      late_void=$((late_void + 1))
    done
    late_runs=$((late_runs + 1))
    if [ "$late" != sent ] || [ "$status" != 130 ] || [ -s "$work/err" ]; then
      late_failed+=" INT ${late_delay} ms after (to ${late_to}): $late, status $status, said: $(cat "$work/out" "$work/err");"
    fi
    ((took <= bound_us)) || { late_failed+=" stopped there, the tool not ended within the bound;"; break; }
  done
  now_us
  case="INT 0-100 ms after the check's end, $late_runs times${on_cpu:+, on one processor}"
  printf '  %-55s %6.2f s (%d made again)\n' "$case" "$(awk -v t="$((now - t_cases))" 'BEGIN { print t / 1e6 }')" "$late_void"
  [ -z "$late_failed" ] || fail "$late_failed"
done
on_cpu=""
pin_to_one_cpu
for to in alone group; do
  case="INT to the tool $to during the grace of what the check left deaf to TERM"
  start_late deaf "$to"
  late_delay=300
  await_turn_s=0.001 await_bounded "$guarded" "the tool" late_step
  printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
  [ "$late" = sent ] || fail "the INT was not sent while what the check left ran ($late)"
  [ "$status" = 130 ] || fail "the tool ended with status $status, not 130: $(cat "$work/out" "$work/err")"
  [ ! -s "$work/err" ] || fail "the tool wrote to standard error: $(cat "$work/err")"
  run_left_nothing
done

# A Ctrl+C that the check's command answers at once (trap "exit 7" INT), sent as INT to the tool's group 0.2 s
# into the check: the tool goes on and says "check 7", however soon after the command's end the check is
# scheduled. Three times as the machine runs it, and three times with the tool and the sender of the INT on one
# processor, where the command has answered and ended by the time the check runs again.
# answering_tool <file> <the trap>: a tool whose check's command answers a Ctrl+C by the trap, writing its own
# pid and that of what it leaves beside the stand-ins; the tool says the check's status.
answering_tool() {
  {
    echo '. "$1"'
    echo "kv_window_system_at_terminal bash -c 'trap \"$2\" INT; sleep 600 & echo \$! >\"\$KV_STANDIN_DIR/check-left.pid\""
    echo 'echo $$ >"$KV_STANDIN_DIR/check.pid"; wait'"'"
    echo 'echo "check $?"'
  } >"$1"
}
answering_tool "$work/answering" "exit 7"
answering_step() {
  if [ "$answer" = ctrl-c ] && [ -s "$work/check.pid" ] && sleeps_under "$work/check.pid"; then
    nap 0.2
    "${pinned[@]}" kill -INT -- "-$guarded"
    answer=sent
  fi
}
for on_cpu in "" ${one_cpu:+$(command -v taskset)}; do
  pin_to_one_cpu
  answering_failed=""
  now_us
  t_cases="$now"
  for tries in 1 2 3; do
    start_tool answering
    answer=ctrl-c
    await_bounded "$guarded" "the tool" answering_step
    if [ "$answer" != sent ] || [ "$status" != 0 ] || [ "$(cat "$work/out")" != "check 7" ] || [ -s "$work/err" ]; then
      answering_failed+=" run $tries: $answer, status $status, said: $(cat "$work/out" "$work/err");"
    fi
    run_left_nothing
    ((took <= bound_us)) || { answering_failed+=" stopped there, the tool not ended within the bound;"; break; }
  done
  now_us
  case="Ctrl+C that the check answers at once, 3 times${on_cpu:+, on one processor}"
  printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$((now - t_cases))" 'BEGIN { print t / 1e6 }')"
  [ -z "$answering_failed" ] || fail "$answering_failed"
done
on_cpu=""
pin_to_one_cpu

# A Ctrl+C (INT to the tool's group) that the check answers, going on, and then INT or TERM to the tool alone:
# the tool ends by that second signal (130, 143), the check and what it started ended.
cat >"$work/answered-check" <<'EOF'
. "$1"
kv_window_system_grace=1
kv_window_system_at_terminal bash -c 'trap ": >\"\$KV_STANDIN_DIR/answered\"" INT; echo $$ >"$KV_STANDIN_DIR/check.pid"
while :; do sleep 0.05; done'
echo "check $?"
EOF
answered_step() {
  if [ "$answer" = ctrl-c ] && [ -s "$work/check.pid" ] && sleeps_under "$work/check.pid"; then
    kill -INT -- "-$guarded"
    answer=answering
  elif [ "$answer" = answering ] && [ -e "$work/answered" ]; then
    nap 0.1
    kill -s "$then_signal" "$guarded"
    answer=sent
  fi
}
for then_signal in INT TERM; do
  case="Ctrl+C answered by the check, then $then_signal to the tool alone"
  rm -rf "$work"/*.pid "$work/answered" "$tmpdir"
  mkdir -p "$tmpdir"
  set -m
  KV_STANDIN_DIR="$work" TMPDIR="$tmpdir" bash "$work/answered-check" "$window_system" >"$work/out" 2>"$work/err" &
  guarded=$!
  set +m
  answer=ctrl-c
  await_bounded "$guarded" "the tool" answered_step
  printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
  [ "$answer" = sent ] || fail "the signals were not sent ($answer)"
  [ "$status" = $((128 + $(kill -l "$then_signal"))) ] || fail "the tool ended with status $status: $(cat "$work/out" "$work/err")"
  [ ! -s "$work/err" ] || fail "the tool wrote to standard error: $(cat "$work/err")"
  run_left_nothing
done
rm -f "$work/answered"

# A Ctrl+C given twice to a check that answers it and goes on for a moment (as an installer finishing a step
# does): both INTs are the check's, however close together, and the tool says "check 7". Standard signals do
# not queue, so that two INTs that come before the keeper looks are one pending signal there, while the shell
# may take (and tell of) each: the second must not be taken for an INT to the tool alone. Each way runs on every
# processor and on one: the INTs come 0.1-1.5 ms and 1.5-10 ms apart, from one process spinning between them,
# and then 50 ms apart with the keeper stopped meanwhile, as a keeper that the machine does not schedule meets
# them. (6cf2a51 ended the tool by SIGINT at the second INT in most runs of the first way, and in every run of
# the third, on every processor and on one.)
answering_tool "$work/answers-twice" "sleep 0.3; exit 7"
twice_step() {
  [ "$answer" = ctrl-c ] && [ -s "$work/check.pid" ] && sleeps_under "$work/check.pid" || return 0
  if [ "$twice_way" = held ]; then
    find_keeper "$guarded"
    [ -n "$keeper" ] || return 0
    kill -STOP "$keeper"
    kill -INT -- "-$guarded"
    nap 0.05
    kill -INT -- "-$guarded"
    nap 0.05
    kill -CONT "$keeper"
  else
    # shellcheck disable=SC2016 # the sender's own expansions
    "${pinned[@]}" "$BASH" -c 'kill -INT -- "$1"; t0=${EPOCHREALTIME//[!0-9]/}
while ((${EPOCHREALTIME//[!0-9]/} - t0 < $2)); do :; done; kill -INT -- "$1"' _ "-$guarded" "$gap"
  fi
  answer=sent
}
for on_cpu in "" ${one_cpu:+$(command -v taskset)}; do
  pin_to_one_cpu
  for twice_way in 100-1500 1500-10000 held; do
    twice_failed="" twice_runs=4 gap=""
    [ "$twice_way" != held ] || twice_runs=2
    lo="${twice_way%-*}" hi="${twice_way#*-}"
    now_us
    t_cases="$now"
    for ((tries = 0; tries < twice_runs; tries++)); do
      [ "$twice_way" = held ] || gap=$((lo + RANDOM % (hi - lo + 1)))
      start_tool answers-twice
      answer=ctrl-c
      await_turn_s=0.002 await_bounded "$guarded" "the tool" twice_step
      if [ "$answer" != sent ] || [ "$status" != 0 ] || [ "$(cat "$work/out")" != "check 7" ] || [ -s "$work/err" ]; then
        twice_failed+=" run $((tries + 1))${gap:+ (${gap} us apart)}: $answer, status $status, said: $(cat "$work/out" "$work/err");"
      fi
      run_left_nothing
      ((took <= bound_us)) || { twice_failed+=" stopped there, the tool not ended within the bound;"; break; }
    done
    now_us
    if [ "$twice_way" = held ]; then
      case="Ctrl+C twice 50 ms apart, the keeper stopped, $twice_runs times"
    else
      case="Ctrl+C twice $(awk -v l="$lo" -v h="$hi" 'BEGIN { print l / 1000 "-" h / 1000 }') ms apart, $twice_runs times"
    fi
    case+="${on_cpu:+, on one processor}"
    printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$((now - t_cases))" 'BEGIN { print t / 1e6 }')"
    [ -z "$twice_failed" ] || fail "$twice_failed"
  done
done
on_cpu=""
pin_to_one_cpu

# A Ctrl+C that comes before the check's command runs ends the tool by SIGINT, the command never run: one that
# comes while the keeper forks (its fork held back 300 ms at its entry by strace's delay, where strace is
# installed) is pending in the keeper alone, as a child begins with none, and the keeper gives it on to its
# child before the command runs: its kill is held back 300 ms too, so that a word to go given before that
# SIGINT would let the command run. (6cf2a51 ran the command to its end and said "check 0".) On every processor
# and on one. The keeper runs under strace here (KV_KEEPER_WRAP: the words of the command that runs it).
cat >"$work/check-runs" <<'EOF'
. "$1"
# shellcheck disable=SC2206 # the wrapper's words
kv_window_system_keeper=($KV_KEEPER_WRAP "${kv_window_system_keeper[@]}")
kv_window_system_at_terminal bash -c 'echo ran >"$KV_STANDIN_DIR/check.ran"'
echo "check $?"
EOF
case "$(uname -m)" in
  x86_64) forks="56 57 58 435" ;;
  aarch64) forks="220 435" ;;
  *) forks="" ;;
esac
fork_gap_step() {
  local call state
  [ "$answer" = ctrl-c ] || return 0
  find_keeper "$guarded"
  [ -n "$keeper" ] && kv_stat_state "$keeper" && [ "$state" = t ] || return 0
  read -r call _ 2>/dev/null <"/proc/$keeper/syscall" || return 0
  [[ " $forks " == *" $call "* ]] || return 0
  kill -INT -- "-$guarded"
  answer=sent
}
# The state of process $1 (a letter), into state.
kv_stat_state() {
  local stat
  read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
  stat="${stat##*) }"
  state="${stat%% *}"
}
if ! command -v strace >/dev/null; then
  printf '  %-55s skipped: no strace here (Debian package strace)\n' "Ctrl+C while the keeper forks"
elif [ -z "$forks" ]; then
  printf '  %-55s skipped: no fork calls known for %s\n' "Ctrl+C while the keeper forks" "$(uname -m)"
else
  for on_cpu in "" ${one_cpu:+$(command -v taskset)}; do
    pin_to_one_cpu
    case="Ctrl+C while the keeper forks${on_cpu:+, on one processor}"
    rm -f "$work/check.ran"
    KV_KEEPER_WRAP="strace -f -qq -I3 -o /dev/null -e trace=clone,clone3,fork,vfork,kill -e inject=clone,clone3,fork,vfork,kill:delay_enter=300000" \
      start_tool check-runs
    answer=ctrl-c
    await_turn_s=0.002 await_bounded "$guarded" "the tool" fork_gap_step
    printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
    [ "$answer" = sent ] || fail "the INT was not sent while the keeper forked (status $status)"
    [ "$status" = 130 ] || fail "the tool ended with status $status, not 130: $(cat "$work/out" "$work/err")"
    [ ! -e "$work/check.ran" ] || fail "the check's command ran"
    [ ! -s "$work/out" ] && [ ! -s "$work/err" ] || fail "the tool said: $(cat "$work/out" "$work/err")"
    run_left_nothing
  done
  on_cpu=""
  pin_to_one_cpu
fi

# A signal to the group of a script in the moment after its shell has forked a child in the start (the child
# for the stand-in Xvfb), before bash has set the child's signals for it: the child, held there by strace's
# delay at its first rt_sigprocmask (where its signals are still blocked, the shell's handlers still set), takes
# the signal as its parent would and runs its parent's traps for the exit. The script's exit (through
# kv_window_system_on_exit) runs once, in the script's shell: its command runs once, its stop gives back the
# traps that stood before it, the script ends by the signal, nothing is said and nothing left; and where a
# script's own exit trap runs the stop, in that child too, the stop of the script's shell gives back the traps
# it had, HUP's of its own among them, and no stop says anything or has traps other than its own (the child, in
# bash's handling of the signal, ends at its first look for signals). The stop listed the traps through the
# folder's one fifo, read a byte at a time by both shells at once: 1d354c0 ran the exit twice and evaluated pieces of the traps ("ta: command not found", "unexpected EOF
# while looking for matching `''").
cat >"$work/exit-forked" <<'EOF'
. "$1"
finish() {
  local before
  echo "exit $BASHPID" >>"$KV_STANDIN_DIR/exits"
  before="$(trap -p INT TERM HUP)"
  kv_window_system_stop
  if [ "$(trap -p INT TERM HUP)" = "$before" ]; then
    echo "the traps stand in $BASHPID" >>"$KV_STANDIN_DIR/exits"
  else
    echo "the traps differ in $BASHPID: $(trap -p INT TERM HUP)" >>"$KV_STANDIN_DIR/exits"
  fi
}
kv_window_system_on_exit finish
kv_window_system_start --no-window-manager
sleep 20
EOF
# The script's own exit trap: its first command's standard error is /dev/null, where bash says "wait_for: No
# record of process" in the child once that command has run.
cat >"$work/trap-forked" <<'EOF'
. "$1"
trap "echo caller HUP #$(printf '%0400d' 0)" HUP
before="$(trap -p INT TERM HUP)"
trap '{ echo "exit $BASHPID" >>"$KV_STANDIN_DIR/exits"; } 2>/dev/null
  kv_window_system_stop
  if [ "$(trap -p INT TERM HUP)" = "$before" ]; then
    echo "the traps stand in $BASHPID" >>"$KV_STANDIN_DIR/exits"
  else
    echo "the traps differ in $BASHPID: $(trap -p INT TERM HUP)" >>"$KV_STANDIN_DIR/exits"
  fi' EXIT
kv_window_system_start --no-window-manager
sleep 20
EOF
case "$(uname -m)" in
  x86_64) sigprocmask=14 ;;
  aarch64) sigprocmask=135 ;;
  *) sigprocmask="" ;;
esac
# Once the start has made its fifos, the first child of the script's shell held at its rt_sigprocmask gets the
# signal, with its whole group.
forked_step() {
  local c call children=()
  [ "$answer" = waiting ] && [ -n "$shell" ] || return 0
  compgen -G "$tmpdir/kv-window-system.*/never" >/dev/null || return 0
  # The file holds no line end.
  read -r -a children 2>/dev/null <"/proc/$shell/task/$shell/children"
  for c in "${children[@]}"; do
    kv_stat_state "$c" && [ "$state" = t ] || continue
    read -r call _ 2>/dev/null <"/proc/$c/syscall" || continue
    [ "$call" = "$sigprocmask" ] || continue
    kill -s "$signal" -- "-$shell"
    answer=sent held="$c"
    return 0
  done
}
# The script's shell, strace's child once it runs bash (setsid and env run in its place, setsid making the
# shell's session and group; strace's first children are its own tests of the kernel's ptrace).
forked_shell() {
  local c comm
  [ -z "$shell" ] || return 0
  read -r c _ 2>/dev/null <"/proc/$guarded/task/$guarded/children"
  [ -n "$c" ] && read -r comm 2>/dev/null <"/proc/$c/comm" && [ "$comm" = bash ] && shell="$c"
}
forked_turn() { forked_shell; forked_step; }
if ! command -v strace >/dev/null; then
  printf '  %-55s skipped: no strace here (Debian package strace)\n' "a signal as the start forks"
elif [ -z "$sigprocmask" ] || [ ! -r "/proc/$$/task/$$/children" ]; then
  printf '  %-55s skipped: no rt_sigprocmask known for %s, or no children in /proc\n' "a signal as the start forks" "$(uname -m)"
else
  for forked in exit-forked:INT exit-forked:TERM exit-forked:HUP trap-forked:TERM; do
    script="${forked%:*}" signal="${forked#*:}"
    case "$script" in
      exit-forked) case="$signal as the start forks: the exit runs once" ;;
      *) case="$signal as the start forks: a stop in the child too" ;;
    esac
    rm -rf "$work"/*.pid "$work/exits" "$tmpdir"
    mkdir -p "$tmpdir"
    set -m
    PATH="$work/bin:$PATH" KV_STANDIN_DIR="$work" KV_STANDIN_XVFB=whole TMPDIR="$tmpdir" \
      strace -f -qq -o /dev/null -e trace=rt_sigprocmask -e inject=rt_sigprocmask:delay_enter=300000:when=1 \
      setsid env --default-signal=INT,QUIT,HUP bash "$work/$script" "$window_system" </dev/null >"$work/out" 2>"$work/err" &
    guarded=$!
    set +m
    answer=waiting shell="" held=""
    await_turn_s=0.002 await_bounded "$guarded" "the script" forked_turn
    printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
    [ "$answer" = sent ] || fail "no child of the shell was held as the start forked (status $status)"
    expected=$((128 + $(kill -l "$signal")))
    [ "$status" = "$expected" ] || fail "the script ended with status $status, not $expected"
    said="$(cat "$work/out" "$work/err")"
    # A stop that the script's own trap runs cannot know that a signal began the exit, and says so of the
    # server that the signal ended (the child held) where that has ended by the time it looks.
    [ "$script" = exit-forked ] ||
      said="$(grep -vx "The virtual X server (process $held) had ended before the stop: it was not signalled" <<<"$said")"
    # Bash's own word for the child that the signal ended, which Debian 13's bash says where it reaps it amid
    # the stop ("line 383: 4430 Hangup  Xvfb ..."): that child alone, by the signal sent.
    case "$signal" in
      TERM) word=Terminated ;;
      HUP) word=Hangup ;;
      *) word="" ;;
    esac
    [ -z "$word" ] ||
      said="$(grep -vE "^[^ ]*window-system\.sh: line [0-9]+: +$held $word +Xvfb " <<<"$said")"
    [ -z "$said" ] || fail "the script said: $said"
    exits="$(cat "$work/exits" 2>/dev/null)"
    if [ "$script" = exit-forked ]; then
      [ "$exits" = "exit $shell"$'\n'"the traps stand in $shell" ] ||
        fail "the exit ran other than once in the script's shell ($shell; the child held: $held): ${exits:0:300}"
    else
      [[ "$exits" == *"the traps stand in $shell"* ]] && [[ "$exits" != *differ* ]] ||
        fail "the traps were not given back as they were in each shell ($shell; the child held: $held): ${exits:0:300}"
    fi
    run_left_nothing
  done
fi

# A Ctrl+C (INT, TERM or HUP to the script's group) in the first moment of a stop that the script calls itself,
# outside its exit, as a script stops the window system and goes on: the stop's first child (the first process
# that the script's shell forks once the stop has begun), held by strace's delay at its first rt_sigprocmask, gets
# the signal with the shell. The script ends by the signal through its exit, which runs once, in its shell; it
# never goes on past the stop, says nothing, and leaves nothing. Where the stop's first child was a command in the
# foreground (a45993d's mkfifo), bash took the Ctrl+C for that command's, as it does for a command that does not
# die of it, and the script went on past the stop with status 0.
cat >"$work/stop-forked" <<'EOF'
. "$1"
finish() { echo "exit $BASHPID" >>"$KV_STANDIN_DIR/exits"; }
kv_window_system_on_exit finish
kv_window_system_start --no-window-manager || exit 1
echo >"$KV_STANDIN_DIR/stopping"
kv_window_system_stop
echo "went on past the stop in $BASHPID" >>"$KV_STANDIN_DIR/exits"
EOF
# Once the script's stop has begun, its shell's first child that is held at its rt_sigprocmask (the stand-in
# Xvfb, held so as the start forked it, has gone on long since) gets the signal, with its whole group.
stop_forked_step() {
  local c call children=()
  [ "$answer" = waiting ] && [ -n "$shell" ] && [ -f "$work/stopping" ] || return 0
  read -r -a children 2>/dev/null <"/proc/$shell/task/$shell/children"
  for c in "${children[@]}"; do
    [ "$c" != "$(cat "$work/xvfb.pid" 2>/dev/null)" ] && kv_stat_state "$c" && [ "$state" = t ] || continue
    read -r call _ 2>/dev/null <"/proc/$c/syscall" || continue
    [ "$call" = "$sigprocmask" ] || continue
    kill -s "$signal" -- "-$shell"
    answer=sent held="$c"
    return 0
  done
}
stop_forked_turn() { forked_shell; stop_forked_step; }
if ! command -v strace >/dev/null; then
  printf '  %-55s skipped: no strace here (Debian package strace)\n' "a signal as the stop forks"
elif [ -z "$sigprocmask" ] || [ ! -r "/proc/$$/task/$$/children" ]; then
  printf '  %-55s skipped: no rt_sigprocmask known for %s, or no children in /proc\n' "a signal as the stop forks" "$(uname -m)"
else
  for signal in INT TERM HUP; do
    case="$signal as a stop outside the exit forks"
    rm -rf "$work"/*.pid "$work/exits" "$work/stopping" "$tmpdir"
    mkdir -p "$tmpdir"
    set -m
    PATH="$work/bin:$PATH" KV_STANDIN_DIR="$work" KV_STANDIN_XVFB=whole TMPDIR="$tmpdir" \
      strace -f -qq -o /dev/null -e trace=rt_sigprocmask -e inject=rt_sigprocmask:delay_enter=300000:when=1 \
      setsid env --default-signal=INT,QUIT,HUP bash "$work/stop-forked" "$window_system" </dev/null >"$work/out" 2>"$work/err" &
    guarded=$!
    set +m
    answer=waiting shell="" held=""
    await_turn_s=0.002 await_bounded "$guarded" "the script" stop_forked_turn
    printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
    [ "$answer" = sent ] || fail "no child of the shell was held as the stop forked (status $status)"
    expected=$((128 + $(kill -l "$signal")))
    [ "$status" = "$expected" ] || fail "the script ended with status $status, not $expected"
    said="$(cat "$work/out" "$work/err")"
    # Bash's own word for a child that TERM or HUP to the group ended, which it says now and then as the exit
    # runs ("line 1: 4430 Hangup  Xvfb ..."): the stand-in Xvfb (it has both at their defaults, and INT
    # ignored, as a server started beside the shell) or the child held, by the signal sent, and nothing else.
    case "$signal" in
      TERM) word=Terminated ;;
      HUP) word=Hangup ;;
      *) word="" ;;
    esac
    [ -z "$word" ] ||
      said="$(grep -vE "^[^ ]*window-system\.sh: line [0-9]+: +($(cat "$work/xvfb.pid" 2>/dev/null)|$held) $word +" <<<"$said")"
    [ -z "$said" ] || fail "the script said: $said"
    exits="$(cat "$work/exits" 2>/dev/null)"
    [ "$exits" = "exit $shell" ] ||
      fail "the exit ran other than once in the script's shell ($shell; the child held: $held), or the script went on past the stop: ${exits:0:300}"
    run_left_nothing
  done
fi

# The same Ctrl+C as the stop turns job control on to start the lister of the caller's traps in a group of its
# own: the script's shell held by strace's delay as set -m asks for its process group (getpgrp, which nothing
# else of the stop calls). The script ends by SIGINT through its exit, nothing said: the exit runs without job
# control, under which bash said "[1]+ Terminated" of the server that the exit's stop ended.
case "$(uname -m)" in
  x86_64) getpgrp=111 ;;
  *) getpgrp="" ;;
esac
# Once the stop has begun and the script's shell is held in getpgrp, the signal goes to its group.
lister_forked_step() {
  local call
  [ "$answer" = waiting ] && [ -n "$shell" ] && [ -f "$work/stopping" ] || return 0
  kv_stat_state "$shell" && [ "$state" = t ] && read -r call _ 2>/dev/null <"/proc/$shell/syscall" &&
    [ "$call" = "$getpgrp" ] || return 0
  kill -INT -- "-$shell"
  answer=sent
}
lister_forked_turn() { forked_shell; lister_forked_step; }
case="INT as a stop outside the exit turns job control on"
if ! command -v strace >/dev/null; then
  printf '  %-55s skipped: no strace here (Debian package strace)\n' "$case"
elif [ -z "$getpgrp" ] || [ ! -r "/proc/$$/task/$$/children" ]; then
  printf '  %-55s skipped: no getpgrp known for %s, or no children in /proc\n' "$case" "$(uname -m)"
else
  rm -rf "$work"/*.pid "$work/exits" "$work/stopping" "$tmpdir"
  mkdir -p "$tmpdir"
  set -m
  PATH="$work/bin:$PATH" KV_STANDIN_DIR="$work" KV_STANDIN_XVFB=whole TMPDIR="$tmpdir" \
    strace -f -qq -o /dev/null -e trace=getpgrp -e inject=getpgrp:delay_enter=300000 \
    setsid env --default-signal=INT,QUIT,HUP bash "$work/stop-forked" "$window_system" </dev/null >"$work/out" 2>"$work/err" &
  guarded=$!
  set +m
  answer=waiting shell=""
  await_turn_s=0.002 await_bounded "$guarded" "the script" lister_forked_turn
  printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
  [ "$answer" = sent ] || fail "the script's shell was not held as the stop turned job control on (status $status)"
  [ "$status" = 130 ] || fail "the script ended with status $status, not 130"
  said="$(cat "$work/out" "$work/err")"
  [ -z "$said" ] || fail "the script said: $said"
  exits="$(cat "$work/exits" 2>/dev/null)"
  [ "$exits" = "exit $shell" ] ||
    fail "the exit ran other than once in the script's shell ($shell), or the script went on past the stop: ${exits:0:300}"
  run_left_nothing
fi

# An INT to the tool alone ends it however soon a Ctrl+C to its group follows once the shell has told the keeper
# of that INT, the check's command answering the Ctrl+C (trap "exit 7" INT): the keeper is stopped, the INT sent to the tool alone, and once the shell's letter
# for it waits in the keeper's pipe, the Ctrl+C; once the keeper holds that pending and the shell has told of it
# too, the keeper goes on. The tool ends by SIGINT, nothing said. On every processor and on one. (ec0f5fc took
# both of the shell's INTs for the Ctrl+C's and said "check 7".)
alone_first_step() {
  case "$answer" in
    ctrl-c)
      [ -s "$work/check.pid" ] && sleeps_under "$work/check.pid" || return 0
      find_keeper "$guarded"
      [ -n "$keeper" ] && keeper_tell_fd "$keeper" || return 0
      kill -STOP "$keeper"
      kill -INT "$guarded"
      answer=alone
      ;;
    alone)
      pipe_bytes "$keeper" "$tell_fd"
      [ "$bytes" = 1 ] || return 0
      "${pinned[@]}" kill -INT -- "-$guarded"
      answer=group
      ;;
    group)
      pipe_bytes "$keeper" "$tell_fd"
      [ "$bytes" = 2 ] && int_pending "$keeper" || return 0
      kill -CONT "$keeper"
      answer=sent
      ;;
  esac
}
for on_cpu in "" ${one_cpu:+$(command -v taskset)}; do
  pin_to_one_cpu
  case="INT to the tool alone, then Ctrl+C, the keeper stopped${on_cpu:+, on one processor}"
  start_tool answering
  answer=ctrl-c keeper=""
  await_turn_s=0.002 await_bounded "$guarded" "the tool" alone_first_step
  [ -z "$keeper" ] || kill -CONT "$keeper" 2>/dev/null
  printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
  [ "$answer" = sent ] || fail "the signals were not sent as meant ($answer)"
  [ "$status" = 130 ] || fail "the tool ended with status $status, not 130: $(cat "$work/out" "$work/err")"
  [ ! -s "$work/out" ] && [ ! -s "$work/err" ] || fail "the tool said: $(cat "$work/out" "$work/err")"
  run_left_nothing
done
on_cpu=""
pin_to_one_cpu

# An INT to the tool alone soon after a Ctrl+C that the check answered, going on, ends the tool by that INT: the
# keeper asks the shell about the Ctrl+C and closes the question once it has taken its own copy, each time waking
# the shell, which hears both at once, not at its next look (set to 600 s here, so that a shell that waited for
# it would not hear them within the row's bound). The INT goes 0-40 ms after the check's answer, or, where the
# question is not yet closed by then, as soon as it is: the keeper's INT taken (none pending) and the keeper
# asleep, which it is only once it has written its close and woken the shell, and the shell asleep again in its
# wait (pselect6 in /proc/PID/syscall), which it is only once it has read all that woke it. What the shell has not
# read then, it would have read only at its next look. On every processor and on one. (a46294c, whose shell read
# the close only at its next look, 20 ms on, gave the check's status where the INT came before it, here at the
# delays under 20 ms.)
cat >"$work/settles" <<'EOF'
. "$1"
kv_window_system_grace=1
kv_window_system_look=600
kv_window_system_at_terminal bash -c 'trap ": >\"\$KV_STANDIN_DIR/answered\"" INT; echo $$ >"$KV_STANDIN_DIR/check.pid"
while :; do sleep 0.05; done'
echo "check $?"
EOF
case "$(uname -m)" in
  x86_64) pselect_call=270 ;;
  aarch64) pselect_call=72 ;;
  *) pselect_call="" ;;
esac
# Process $1 sleeps in a timed read (bash's read -t waits in pselect6).
waits_in_read() {
  local call
  read -r call _ 2>/dev/null <"/proc/$1/syscall" && [ "$call" = "$pselect_call" ]
}
settle_step() {
  case "$answer" in
    ctrl-c)
      [ -s "$work/check.pid" ] && sleeps_under "$work/check.pid" || return 0
      find_keeper "$guarded"
      [ -n "$keeper" ] || return 0
      kill -INT -- "-$guarded"
      answer=answering
      ;;
    answering)
      [ -e "$work/answered" ] || return 0
      now_us
      answered_at="$now" answer=settling
      ;;
    settling)
      ! int_pending "$keeper" && kv_stat_state "$keeper" && [ "$state" = S ] && waits_in_read "$guarded" || return 0
      now_us
      ((now - answered_at <= settle_delay * 1000)) || settled_late=$((settled_late + 1))
      answer=settled
      ;;
    settled)
      now_us
      ((now - answered_at >= settle_delay * 1000)) || return 0
      "${pinned[@]}" kill -INT "$guarded"
      answer=sent
      ;;
  esac
}
settle_cpus=("" ${one_cpu:+$(command -v taskset)})
if [ -z "$pselect_call" ]; then
  printf '  %-55s skipped: no pselect6 call known for %s\n' "INT to the tool alone after a Ctrl+C it answered" "$(uname -m)"
  settle_cpus=()
fi
for on_cpu in "${settle_cpus[@]}"; do
  pin_to_one_cpu
  settle_failed="" settle_runs=0 settled_late=0
  now_us
  t_cases="$now"
  for settle_delay in 0 5 10 15 20 25 30 35 40; do
    rm -f "$work/answered"
    start_tool settles
    answer=ctrl-c keeper=""
    await_turn_s=0.001 await_bounded "$guarded" "the tool" settle_step
    settle_runs=$((settle_runs + 1))
    if [ "$answer" != sent ] || [ "$status" != 130 ] || [ -s "$work/out" ] || [ -s "$work/err" ]; then
      settle_failed+=" INT ${settle_delay} ms after the answer: $answer, status $status, said: $(cat "$work/out" "$work/err");"
    fi
    run_left_nothing
    ((took <= bound_us)) || { settle_failed+=" stopped there, the tool not ended within the bound;"; break; }
  done
  now_us
  case="INT to the tool alone 0-40 ms after a Ctrl+C it answered, $settle_runs times${on_cpu:+, on one processor}"
  printf '  %-55s %6.2f s (%d closed after their time)\n' "$case" "$(awk -v t="$((now - t_cases))" 'BEGIN { print t / 1e6 }')" "$settled_late"
  [ -z "$settle_failed" ] || fail "$settle_failed"
done
on_cpu=""
pin_to_one_cpu
rm -f "$work/answered"

# The keeper wakes the shell at each question: the one before its command runs, and the one about a Ctrl+C that
# reached it. With the shell's own look and the keeper's bound for an answer both 600 s here, a question that
# waited for the shell's look would hold the check past the row's bound: the command runs and the check ends at
# once; and a Ctrl+C that the command answers (exit 7) gives "check 7", the keeper stopped while the Ctrl+C comes
# and let go once the shell has told of it and sleeps again, so that the keeper's question comes to a shell that
# nothing else wakes. (A keeper that did not wake the shell at its questions passed every other row, each command
# starting at the shell's next look, up to 20 ms later.)
cat >"$work/asks-awake" <<'EOF'
. "$1"
kv_window_system_look=600
kv_window_system_grace=600
kv_window_system_at_terminal bash -c "$KV_ASKED"
echo "check $?"
EOF
asked_step() {
  case "$asked" in
    ctrl-c)
      sleeps_under "$work/check.pid" || return 0
      find_keeper "$guarded"
      [ -n "$keeper" ] && keeper_tell_fd "$keeper" || return 0
      kill -STOP "$keeper"
      kill -INT -- "-$guarded"
      asked=told
      ;;
    told)
      pipe_bytes "$keeper" "$tell_fd"
      [ "$bytes" = 1 ] && waits_in_read "$guarded" || return 0
      kill -CONT "$keeper"
      asked=sent
      ;;
  esac
}
for asked in start ${pselect_call:+ctrl-c}; do
  if [ "$asked" = start ]; then
    case="the keeper's question before its command wakes the shell"
    expected=$'ran\ncheck 0'
    KV_ASKED='echo ran' start_tool asks-awake
  else
    case="the keeper's question about a Ctrl+C wakes the shell"
    expected="check 7"
    KV_ASKED='trap "exit 7" INT; echo $$ >"$KV_STANDIN_DIR/check.pid"; sleep 600 & wait' start_tool asks-awake
  fi
  keeper=""
  await_turn_s=0.002 await_bounded "$guarded" "the tool" asked_step
  [ -z "$keeper" ] || kill -CONT "$keeper" 2>/dev/null
  printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
  [ "$asked" = start ] || [ "$asked" = sent ] || fail "the Ctrl+C was not sent as meant ($asked)"
  [ "$status" = 0 ] && [ "$(cat "$work/out")" = "$expected" ] ||
    fail "the tool ended with status $status, saying: $(cat "$work/out" "$work/err")"
  [ ! -s "$work/err" ] || fail "the tool wrote to standard error: $(cat "$work/err")"
  run_left_nothing
done

# INT, TERM or HUP to the tool alone, or TERM to its group, during a check whose command is deaf to SIGTERM (its
# sleeps too): the tool ends by the signal once the keeper has killed the command, the grace (1 s here) after
# its SIGTERM, and not before: nothing of the check runs on once the tool has ended.
cat >"$work/deaf-check" <<'EOF'
. "$1"
kv_window_system_grace=1
kv_window_system_at_terminal bash -c 'trap "" TERM; echo $$ >"$KV_STANDIN_DIR/check.pid"; while :; do sleep 0.05; done'
echo "check $?"
EOF
deaf_step() {
  if [ "$deaf_to" != sent ] && sleeps_under "$work/check.pid"; then
    now_us
    deaf_at="$now"
    kill -s "$deaf_signal" -- "$deaf_to"
    deaf_to=sent
  fi
}
for how in "INT alone" "TERM alone" "HUP alone" "TERM group"; do
  deaf_signal="${how% *}"
  case="$deaf_signal to the tool ${how#* } during a check deaf to TERM"
  start_tool deaf-check
  deaf_to="$guarded" deaf_at=""
  [ "${how#* }" = alone ] || deaf_to="-$guarded"
  await_turn_s=0.005 await_bounded "$guarded" "the tool" deaf_step
  ! stand_in_runs "$work/check.pid" || fail "the tool ended while its check's command still ran"
  printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
  [ "$deaf_to" = sent ] || fail "the $deaf_signal was not sent (status $status)"
  [ "$status" = $((128 + $(kill -l "$deaf_signal"))) ] || fail "the tool ended with status $status: $(cat "$work/out" "$work/err")"
  [ -z "$deaf_at" ] || ((now - deaf_at >= 900000)) ||
    fail "the tool ended $(((now - deaf_at) / 1000)) ms after the signal, within the grace of its check's command"
  [ ! -s "$work/out" ] && [ ! -s "$work/err" ] || fail "the tool said: $(cat "$work/out" "$work/err")"
  run_left_nothing
done

# Nothing of the check outlives the tool, however the check ends: the tool ends once its keeper has ended and
# been reaped. The tool runs under a caller that is the subreaper of all that the tool leaves, and that looks,
# the moment it has reaped the tool, for any other child: one that runs, or has ended unreaped (the keeper, had
# the tool ended on reading its status, writing its last wake-up and ending after it). The check's command ends of
# itself (status 4), dies of a Ctrl+C (INT to the group, which the caller ignores), or is ended at a TERM to the
# tool alone; each with the keeper as it is, and with its end held back 0.3 s after its last wake-up (an END
# block of its own), where a tool that did not wait for that end would leave it running. (0625e55 left the keeper
# to that caller in most runs of the first kind, and in every run of the second.)
cat >"$work/reaping-caller" <<'EOF'
use POSIX;
my ($report, @command) = @ARGV;
my %nr = (x86_64 => 157, aarch64 => 167, riscv64 => 167);
my $nr = $nr{(POSIX::uname())[4]} // exit 90;
syscall($nr, 36, 1, 0, 0, 0) == 0 or exit 91;
$SIG{$_} = "IGNORE" for qw(INT TERM HUP QUIT);
my $tool = fork // exit 92;
if ($tool == 0) {
  $SIG{$_} = "DEFAULT" for qw(INT TERM HUP QUIT);
  exec { $command[0] } @command;
  POSIX::_exit(127);
}
waitpid($tool, 0);
my $status = $?;
# The moment the tool was reaped, where asked for.
if ($ENV{KV_REAPED_AT} && open(my $t, ">", $ENV{KV_REAPED_AT})) {
  require Time::HiRes;
  printf $t "%.6f\n", Time::HiRes::time();
  close $t;
}
my @left;
opendir(my $proc, "/proc") or exit 93;
for my $p (grep { /^\d+$/ } readdir $proc) {
  open(my $f, "<", "/proc/$p/stat") or next;
  my $stat = <$f> // next;
  my ($name) = $stat =~ /\((.*)\)/s;
  my @fields = split " ", substr($stat, rindex($stat, ")") + 2);
  push @left, "$p $name ($fields[0])" if $fields[1] == $$;
}
open(my $r, ">", $report) or exit 94;
print $r join("; ", @left), "\n";
close $r;
exit($status & 127 ? 128 + ($status & 127) : $status >> 8);
EOF
cat >"$work/outlived" <<'EOF'
. "$1"
echo $$ >"$KV_STANDIN_DIR/tool.pid"
# A keeper slow to end (lingering), or one that writes the moment its end begins (timed), as its last act.
if [ -n "$2" ]; then
  for ((i = 0; i < ${#kv_window_system_keeper[@]}; i++)); do
    [ "${kv_window_system_keeper[i]}" != -e ] || break
  done
  ((i < ${#kv_window_system_keeper[@]})) || { echo "the keeper is no perl -e" >&2; exit 99; }
  end='END { select undef, undef, undef, 0.3 }'
  [ "$2" = lingering ] || end='END { require Time::HiRes;
    if (open(my $f, ">", "$ENV{KV_STANDIN_DIR}/keeper.end")) { printf $f "%.6f\n", Time::HiRes::time(); } }'
  kv_window_system_keeper=("${kv_window_system_keeper[@]:0:i}" -e "$end" "${kv_window_system_keeper[@]:i}")
fi
kv_window_system_at_terminal bash -c "$3"
echo "check $?"
EOF
outlived_step() {
  [ "$outlived_to" != sent ] && [ -n "$outlived_to" ] && sleeps "$work/check.pid" || return 0
  if [ "$outlived_to" = group ]; then
    kill -INT -- "-$guarded"
  else
    kill -TERM "$(cat "$work/tool.pid")"
  fi
  outlived_to=sent
}
case "$(uname -m)" in
  x86_64 | aarch64 | riscv64)
    for keeper_end in "" lingering; do
      for how in "0 itself" "130 Ctrl+C" "143 TERM"; do
        expected="${how%% *}" how="${how#* }"
        case="the tool ends after its keeper, at a $how to the tool"
        [ "$how" != Ctrl+C ] || case="the tool ends after its keeper, at a Ctrl+C"
        [ "$how" != itself ] || case="the tool ends after its keeper, its command ending of itself"
        [ -z "$keeper_end" ] || case+=", the keeper slow to end"
        command='echo $$ >"$KV_STANDIN_DIR/check.pid"; exec sleep 600' outlived_to=group
        [ "$how" != itself ] || command='exit 4' outlived_to=""
        [ "$how" != TERM ] || outlived_to=alone
        rm -rf "$work"/*.pid "$work/reaped" "$tmpdir"
        mkdir -p "$tmpdir"
        set -m
        KV_STANDIN_DIR="$work" TMPDIR="$tmpdir" perl "$work/reaping-caller" "$work/reaped" bash "$work/outlived" \
          "$window_system" "$keeper_end" "$command" </dev/null >"$work/out" 2>"$work/err" &
        guarded=$!
        set +m
        await_turn_s=0.005 await_bounded "$guarded" "the tool's caller" outlived_step
        printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
        [ "$outlived_to" = sent ] || [ -z "$outlived_to" ] || fail "the signal was not sent ($outlived_to)"
        [ "$status" = "$expected" ] && { [ "$how" != itself ] || [ "$(cat "$work/out")" = "check 4" ]; } ||
          fail "the tool ended with status $status, not $expected: $(cat "$work/out" "$work/err")"
        [ -e "$work/reaped" ] && [ -z "$(cat "$work/reaped")" ] ||
          fail "the tool's caller was left what the tool had not reaped: $(cat "$work/reaped" 2>/dev/null)"
        [ ! -s "$work/err" ] || fail "the tool said: $(cat "$work/err")"
        run_left_nothing
      done
    done
    ;;
  *) printf '  %-55s skipped: no subreaper call known for %s\n' "the tool ends after its keeper" "$(uname -m)" ;;
esac
# How soon the tool ends once its keeper has: the shell hears the keeper's status at once (the keeper wakes it),
# then waits for the keeper's end and reaps it. From the moment the keeper's end begins (its last act writes the
# time) to the moment the tool's caller has reaped the tool takes a few milliseconds; a shell that looked for that
# end only every 0.5 s would end 0.3 to 0.5 s late. Five runs, the command ending of itself; the row fails where
# the median of them is 0.15 s or later (no load that the other rows meet delays three of five runs so long; a
# shell that looked every 0.5 s is late so in nearly every run).
case="the tool ends soon after its keeper"
case "$(uname -m)" in
  x86_64 | aarch64 | riscv64)
    lateness=()
    for ((run = 0; run < 5; run++)); do
      rm -rf "$work"/*.pid "$work/reaped" "$work/reaped.at" "$work/keeper.end" "$tmpdir"
      mkdir -p "$tmpdir"
      KV_REAPED_AT="$work/reaped.at" KV_STANDIN_DIR="$work" TMPDIR="$tmpdir" perl "$work/reaping-caller" "$work/reaped" \
        bash "$work/outlived" "$window_system" timed 'exit 4' </dev/null >"$work/out" 2>"$work/err" &
      await_bounded $! "the tool's caller"
      [ "$status" = 0 ] && [ "$(cat "$work/out")" = "check 4" ] && [ ! -s "$work/err" ] && [ -s "$work/reaped.at" ] &&
        [ -s "$work/keeper.end" ] || fail "the tool ended with status $status: $(cat "$work/out" "$work/err")"
      lateness+=("$(awk 'NR == FNR { k = $1; next } { printf "%d\n", ($1 - k) * 1e6 }' "$work/keeper.end" "$work/reaped.at" 2>/dev/null)")
      run_left_nothing
    done
    median="$(printf '%s\n' "${lateness[@]}" | sort -n | sed -n 3p)"
    printf '  %-55s %6.2f s (%s us after it)\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')" "${lateness[*]}"
    [[ "$median" =~ ^[0-9]+$ ]] && ((median < 150000)) ||
      fail "the tool ended ${median:-?} us after its keeper (median of 5; each: ${lateness[*]} us)"
    ;;
  *) printf '  %-55s skipped: no subreaper call known for %s\n' "$case" "$(uname -m)" ;;
esac
rm -f "$work/reaped" "$work/reaped.at" "$work/keeper.end"

# An INT to the tool alone as the check's command starts (the command sends it, its first act) ends the tool by
# SIGINT at once, the command ended: the question that the keeper asked before the command ran was about no
# Ctrl+C, and leaves no INT of the shell's taken for one. Ten times, on every processor and on one.
cat >"$work/alone-at-start" <<'EOF'
. "$1"
KV_TOOL="$$" kv_window_system_at_terminal bash -c 'kill -INT "$KV_TOOL"; sleep 5; echo "the check ran to its end"'
echo "check $?"
EOF
for on_cpu in "" ${one_cpu:+$(command -v taskset)}; do
  pin_to_one_cpu
  at_start_failed=""
  now_us
  t_cases="$now"
  for ((tries = 1; tries <= 10; tries++)); do
    start_tool alone-at-start
    await_bounded "$guarded" "the tool"
    if [ "$status" != 130 ] || [ -s "$work/out" ] || [ -s "$work/err" ]; then
      at_start_failed+=" run $tries: status $status, said: $(cat "$work/out" "$work/err");"
    fi
    run_left_nothing
    ((took <= bound_us)) || { at_start_failed+=" stopped there, the tool not ended within the bound;"; break; }
  done
  now_us
  case="INT to the tool alone as its check starts, 10 times${on_cpu:+, on one processor}"
  printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$((now - t_cases))" 'BEGIN { print t / 1e6 }')"
  [ -z "$at_start_failed" ] || fail "$at_start_failed"
done
on_cpu=""
pin_to_one_cpu

# The keeper waits for the shell's answer, and within a bound: the tool's shell is stopped, then a Ctrl+C comes,
# which the check's command answers (exit 7) and ends. Where the shell goes on 0.3 s after that end, well within
# the keeper's bound (its grace, 3 s here), its answer is waited for and the tool says "check 7"; where it stays
# stopped, the keeper ends what the check left and itself once the bound has passed (within 10 s), and the
# tool, going on, ends by SIGINT: the Ctrl+C was not known to be answered. (A keeper that did not wait for the
# answer ended the tool by SIGINT in the first way; ec0f5fc's waited for ever in the second.)
cat >"$work/unanswered" <<'EOF'
. "$1"
kv_window_system_grace=3
kv_window_system_at_terminal bash -c 'trap "exit 7" INT; sleep 600 & echo $! >"$KV_STANDIN_DIR/check-left.pid"
echo $$ >"$KV_STANDIN_DIR/check.pid"; wait'
echo "check $?"
EOF
unanswered_step() {
  case "$answer" in
    ctrl-c)
      [ -s "$work/check.pid" ] && sleeps_under "$work/check.pid" || return 0
      find_keeper "$guarded"
      [ -n "$keeper" ] || return 0
      check_pid="$(cat "$work/check.pid")"
      kill -STOP "$guarded"
      kill -INT -- "-$guarded"
      answer=stopped
      ;;
    stopped)
      ended "$check_pid" || return 0
      now_us
      check_end="$now" answer=ended
      ;;
    ended)
      now_us
      if [ "$unanswered_way" = "goes on" ] && ((now - check_end >= 300000)); then
        ended "$keeper" && kept_for=gone
        kill -CONT "$guarded"
        answer=sent
      elif [ "$unanswered_way" = stays ] && ended "$keeper"; then
        kept_for=$(((now - check_end) / 1000))
        kill -CONT "$guarded"
        answer=sent
      elif ((now - check_end > 10000000)); then
        kept_for=never
        kill -CONT "$guarded"
        answer=sent
      fi
      ;;
  esac
}
for unanswered_way in "goes on" stays; do
  [ "$unanswered_way" = "goes on" ] && case="a Ctrl+C while the shell is stopped for 0.3 s" ||
    case="a Ctrl+C while the shell stays stopped"
  start_tool unanswered
  answer=ctrl-c keeper="" kept_for="" check_pid=""
  await_turn_s=0.005 await_bounded "$guarded" "the tool" unanswered_step
  [ "$answer" = sent ] || kill -CONT "$guarded" 2>/dev/null
  printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
  [ "$answer" = sent ] || fail "the Ctrl+C was not sent to the stopped shell, nor the shell let go ($answer)"
  if [ "$unanswered_way" = "goes on" ]; then
    [ "$kept_for" != gone ] || fail "the keeper ended 0.3 s after its command, not waiting for the shell's answer"
    [ "$status" = 0 ] && [ "$(cat "$work/out")" = "check 7" ] ||
      fail "the tool ended with status $status, not 0 saying check 7: $(cat "$work/out" "$work/err")"
  else
    [ "$kept_for" != never ] || fail "the keeper did not end within 10 s, waiting for the stopped shell's answer"
    [ "$status" = 130 ] || fail "the tool ended with status $status, not 130: $(cat "$work/out" "$work/err")"
  fi
  [ ! -s "$work/err" ] || fail "the tool wrote to standard error: $(cat "$work/err")"
  run_left_nothing
done

# A Ctrl+C that comes in the keeper's first instant, before it holds its signals back (the keeper's exec held
# back 300 ms at its entry by strace's delay, where the keeper still has INT ignored as a command started beside
# a shell has it): the tool ends by SIGINT, the check's command never run, and the keeper starts no child at all
# (strace's log of it). (ec0f5fc lost the INT in the keeper, started its command and ended it at the shell's word.)
case "$(uname -m)" in
  x86_64) execs="59 322" ;;
  aarch64) execs="221 281" ;;
  *) execs="" ;;
esac
held_exec() {
  local s kids=() grand=() call state
  read -r -a kids 2>/dev/null <"/proc/$guarded/task/$guarded/children"
  for s in "${kids[@]}"; do
    [[ "$(readlink "/proc/$s/exe" 2>/dev/null)" == */strace ]] || continue
    read -r -a grand 2>/dev/null <"/proc/$s/task/$s/children"
    ((${#grand[@]} > 0)) && kv_stat_state "${grand[0]}" && [ "$state" = t ] || return 1
    read -r call _ 2>/dev/null <"/proc/${grand[0]}/syscall" || return 1
    [[ " $execs " == *" $call "* ]] && return 0
  done
  return 1
}
exec_gap_step() {
  [ "$answer" = ctrl-c ] && held_exec || return 0
  kill -INT -- "-$guarded"
  answer=sent
}
if ! command -v strace >/dev/null; then
  printf '  %-55s skipped: no strace here (Debian package strace)\n' "Ctrl+C in the keeper's first instant"
elif [ -z "$execs" ]; then
  printf '  %-55s skipped: no exec calls known for %s\n' "Ctrl+C in the keeper's first instant" "$(uname -m)"
else
  for on_cpu in "" ${one_cpu:+$(command -v taskset)}; do
    pin_to_one_cpu
    case="Ctrl+C in the keeper's first instant${on_cpu:+, on one processor}"
    rm -f "$work/check.ran" "$work/keeper.trace"
    KV_KEEPER_WRAP="strace -qq -I3 -o $work/keeper.trace -e trace=execve,execveat,clone,clone3,fork,vfork -e inject=execve,execveat:delay_enter=300000:when=1 env" \
      start_tool check-runs
    answer=ctrl-c
    await_turn_s=0.002 await_bounded "$guarded" "the tool" exec_gap_step
    printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
    [ "$answer" = sent ] || fail "the INT was not sent while the keeper's exec was held (status $status)"
    [ "$status" = 130 ] || fail "the tool ended with status $status, not 130: $(cat "$work/out" "$work/err")"
    [ ! -e "$work/check.ran" ] || fail "the check's command ran"
    ! grep -qE '^(clone|clone3|fork|vfork)\(' "$work/keeper.trace" || fail "the keeper started a child: $(grep -E '^(clone|fork|vfork)' "$work/keeper.trace")"
    [ ! -s "$work/out" ] && [ ! -s "$work/err" ] || fail "the tool said: $(cat "$work/out" "$work/err")"
    run_left_nothing
  done
  on_cpu=""
  pin_to_one_cpu
fi

# The keeper sleeps through the grace of what the check left: with a leftover deaf to SIGTERM and a grace of
# 2 s, it takes a few hundredths of a second of the processor from the command's end to its SIGKILL (its own
# processor time, utime and stime of /proc/PID/stat), where a keeper that spun (one that went on watching the
# command's pidfd, readable for ever once the command was reaped) took 1.9 s; so too where the tool was killed
# (SIGKILL) during the check, and the keeper ends the check as at a signal, the shell's pipe to it closed
# (a keeper that watched that pipe once it was closed took 2 s). Processor time is what a busy machine gives
# the keeper less of, never more; it is held under a quarter of the grace.
cat >"$work/grace-time" <<'EOF'
. "$1"
kv_window_system_grace=2
kv_window_system_at_terminal bash -c '(trap "" TERM; echo $BASHPID >"$KV_STANDIN_DIR/left.pid"; exec sleep 30) &
until [ -s "$KV_STANDIN_DIR/left.pid" ]; do sleep 0.01; done
echo $$ >"$KV_STANDIN_DIR/check.pid"
[ -z "$KV_CHECK_STAYS" ] || exec sleep 600'
echo "check $?"
EOF
# The processor time of process $1 in clock ticks (utime + stime), into ticks; fails where it has ended.
processor_ticks() {
  local stat fields IFS=' '
  read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
  # shellcheck disable=SC2206 # numbers and one letter
  fields=(${stat##*) })
  [ "${fields[0]}" != Z ] || return 1
  ticks=$((fields[11] + fields[12]))
}
# grace_step: the keeper's processor time once the check's command has ended (or, with grace_how killed, once
# the tool is killed while the command sleeps), again at each turn while the keeper runs.
grace_step() {
  local ticks
  if [ "$grace" = wait ]; then
    [ -n "$grace_keeper" ] || { find_keeper "$guarded"; grace_keeper="$keeper"; }
    [ -n "$grace_keeper" ] && [ -s "$work/check.pid" ] || return 0
    if [ "$grace_how" = killed ]; then
      sleeps "$work/check.pid" || return 0
      kill -KILL "$guarded"
    else
      reaped "$work/check.pid" || return 0
    fi
    processor_ticks "$grace_keeper" || return 0
    grace_first="$ticks" grace_last="$ticks" grace_from="$now" grace_to="$now" grace=measured
  elif [ "$grace" = measured ] && processor_ticks "$grace_keeper"; then
    grace_last="$ticks" grace_to="$now"
  fi
}
tick="$(getconf CLK_TCK 2>/dev/null)"
[[ "$tick" =~ ^[0-9]+$ ]] || tick=100
for grace_how in ended killed; do
  case="the keeper's processor time through a grace of 2 s"
  [ "$grace_how" = ended ] || case+=", the tool killed"
  grace=wait grace_keeper=""
  KV_CHECK_STAYS="${grace_how#ended}" start_tool grace-time
  await_bounded "$guarded" "the tool" grace_step
  tool_status="$status"
  # The keeper, no child of this shell, looked at to its end once the tool has gone.
  if [ "$grace_how" = killed ] && [ -n "$grace_keeper" ]; then
    t0="$now"
    while ! ended "$grace_keeper" && ((now - t0 < bound_us)); do
      now_us
      grace_step
      nap 0.02
    done
  fi
  grace_ms=$(((grace_last - grace_first) * 1000 / tick))
  printf '  %-55s %6.2f s (%d ms of the processor in %d ms)\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')" \
    "$grace_ms" "$(((grace_to - grace_from) / 1000))"
  [ "$grace" = measured ] || fail "the keeper was not seen through the grace ($grace)"
  if [ "$grace_how" = ended ]; then
    [ "$tool_status" = 0 ] && [ "$(cat "$work/out")" = "check 0" ] ||
      fail "the tool ended with $tool_status: $(cat "$work/out" "$work/err")"
  fi
  # The samples span the grace (the last one at most a turn before the keeper's end).
  ((grace_to - grace_from >= 1500000)) ||
    fail "the keeper was looked at over $(((grace_to - grace_from) / 1000)) ms, not the grace"
  ((grace_ms < 500)) || fail "the keeper took $grace_ms ms of the processor in the grace of 2 s"
  run_left_nothing
done

# A function or a builtin given to the check is refused at once (status 2), saying so, whatever its size (a
# function over 64 KiB too): the check runs a program.
cat >"$work/own" <<'EOF'
. "$1"
eval "helper() { : $(printf '%080000d' 0); echo helped; }"
checked() { helper; }
kv_window_system_at_terminal checked
echo "function $?"
kv_window_system_at_terminal helper
echo "long function $?"
kv_window_system_at_terminal eval 'exit 0'
echo "builtin $?"
EOF
case="a function or builtin given to the check"
rm -rf "$tmpdir"
mkdir -p "$tmpdir"
set -m
TMPDIR="$tmpdir" bash "$work/own" "$window_system" >"$work/out" 2>"$work/err" &
set +m
await_bounded $! "the script"
printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
out="$(cat "$work/out")"
[ "$out" = $'function 2\nlong function 2\nbuiltin 2' ] || fail "the calls gave $(tr '\n' ' ' <<<"$out"): $(head -c 300 "$work/err")"
[ "$(grep -c "is the shell's own (a function or builtin), not a program" "$work/err")" = 3 ] ||
  fail "the refusals did not say why: $(head -c 300 "$work/err")"
run_left_nothing

# What the check leaves with a TERM handler ends by it within the grace (2 s here): one stopped (SIGSTOP) runs its
# handler all the same, and one whose handler takes half the grace finishes it, neither killed.
cat >"$work/handlers" <<'EOF'
. "$1"
kv_window_system_grace=2
kv_window_system_at_terminal bash -c '
(trap ": >\"\$KV_STANDIN_DIR/stopped.ran\"; exit 0" TERM; echo $BASHPID >"$KV_STANDIN_DIR/stopped.pid"
  kill -STOP $BASHPID; while :; do sleep 0.05; done) 2>/dev/null &
(trap "sleep 1; : >\"\$KV_STANDIN_DIR/slow.ran\"; exit 0" TERM; echo $BASHPID >"$KV_STANDIN_DIR/slow.pid"
  while :; do sleep 0.05; done) 2>/dev/null &
until [ -s "$KV_STANDIN_DIR/slow.pid" ] && [ "$(cut -d" " -f3 "/proc/$(cat "$KV_STANDIN_DIR/stopped.pid")/stat" 2>/dev/null)" = T ]; do
  sleep 0.01
done
exit 3'
echo "check $?"
EOF
case="what the check leaves stopped, and with a slow TERM handler"
rm -rf "$work"/*.pid "$work"/*.ran "$tmpdir"
mkdir -p "$tmpdir"
set -m
KV_STANDIN_DIR="$work" TMPDIR="$tmpdir" bash "$work/handlers" "$window_system" >"$work/out" 2>"$work/err" &
set +m
await_bounded $! "the script"
printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
[ "$(cat "$work/out")" = "check 3" ] || fail "the check gave $(cat "$work/out"): $(cat "$work/err")"
[ -e "$work/stopped.ran" ] || fail "the stopped process's TERM handler did not run"
[ -e "$work/slow.ran" ] || fail "the slow TERM handler did not finish"
[ ! -s "$work/err" ] || fail "the script wrote to standard error: $(cat "$work/err")"
run_left_nothing
rm -f "$work"/*.ran

# The installation check ends what it started and nothing else. A caller runs the check beside it (as a script
# runs tools/start-window-picture.sh &), and while the check runs starts a process of its own that has left its
# parent, in the caller's process group: a daemon (a double fork), the server a helper starts before it
# returns, or, under make -j2, the helper in the other recipe. The check (a stand-in that leaves (sleep 600 &)
# behind, then waits for the word that comes once the caller's process runs) ends by itself: the caller's
# process runs on after it, what the check left is ended.
cat >"$work/checker" <<'EOF'
. "$1"
kv_window_system_grace=1
kv_window_system_at_terminal bash -c '(sleep 600 & echo $! >"$KV_STANDIN_DIR/check-left.pid")
echo $$ >"$KV_STANDIN_DIR/check.pid"
until [ -e "$KV_STANDIN_DIR/check.go" ]; do sleep 0.02; done'
echo "check $?"
EOF
cat >"$work/server-helper" <<'EOF'
bash -c 'echo $$ >"$KV_STANDIN_DIR/server.pid"; exec sleep 600' &
until [ -s "$KV_STANDIN_DIR/server.pid" ]; do sleep 0.02; done
EOF
printf '%s\n' 'all: check helper' 'check:' '	@bash "$(DIR)/checker" "$(WINDOW_SYSTEM)"' 'helper:' \
  '	@until [ -s "$(DIR)/check.pid" ]; do sleep 0.02; done; bash "$(DIR)/server-helper"; : >"$(DIR)/check.go"' \
  >"$work/two-recipes.mk"
cat >"$work/check-caller" <<'EOF'
d="$KV_STANDIN_DIR"
if [ "$2" = make ]; then
  exec make -s -j2 -f "$d/two-recipes.mk" DIR="$d" WINDOW_SYSTEM="$1"
fi
bash "$d/checker" "$1" &
checker=$!
until [ -s "$d/check.pid" ]; do sleep 0.02; done
case "$2" in
  daemon) (bash -c 'echo $$ >"$KV_STANDIN_DIR/server.pid"; exec sleep 600' &) ;;
  helper) bash "$d/server-helper" ;;
esac
until [ -s "$d/server.pid" ]; do sleep 0.02; done
: >"$d/check.go"
wait "$checker"
EOF
if command -v make >/dev/null; then callers=(daemon helper make); else callers=(daemon helper); fi
for caller in "${callers[@]}"; do
  case "$caller" in
    daemon) case="the check beside a caller that starts a daemon meanwhile" ;;
    helper) case="the check beside a caller whose helper starts a server" ;;
    make) case="the check in one recipe of make -j2, a helper's server in the other" ;;
  esac
  rm -rf "$work"/*.pid "$work/check.go" "$tmpdir"
  mkdir -p "$tmpdir"
  set -m
  KV_STANDIN_DIR="$work" TMPDIR="$tmpdir" bash "$work/check-caller" "$window_system" "$caller" >"$work/out" 2>"$work/err" &
  set +m
  await_bounded $! "the caller"
  printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
  out="$(cat "$work/out")"
  [ "$status" = 0 ] && [ "$out" = "check 0" ] || fail "the caller ended with status $status, saying $out: $(cat "$work/err")"
  [ -s "$work/check-left.pid" ] || fail "the check did not leave its process"
  if stand_in_runs "$work/server.pid"; then
    server="$(cat "$work/server.pid")"
    kill -KILL "$server"
    gone_by_bound "$server"
  else
    fail "the caller's process was ended with the check"
  fi
  rm -f "$work/server.pid"
  [ ! -s "$work/err" ] || fail "the caller wrote to standard error: $(cat "$work/err")"
  run_left_nothing
done
rm -f "$work/check.go"

# An interactive shell (bash -i under a pseudo-terminal) that sources the guard and runs commands through it,
# an INT trap of 70,000 characters standing: it prints no job's notice ("[1]+ Done ...", "[1] 4242") and takes
# every command that follows; under set -u with PROMPT_COMMAND unset too.
case="an interactive shell"
if command -v script >/dev/null; then
  cat >"$work/interactive.in" <<EOF
. $(printf %q "$window_system")
kv_window_system_run true
kv_window_system_run bash -c 'exit 3'; echo "run status \$?"
kv_window_system_at_terminal bash -c 'exit 0'
f() { return 4; }; kv_window_system_run f; echo "function status \$?"
trap "echo caller INT #\$(printf %070000d 0)" INT
kv_window_system_run true; echo "after the long trap \$?"
echo "the shell \$((6 * 7))"
unset PROMPT_COMMAND; set -u
kv_window_system_run bash -c 'exit 5'; echo "under set -u \$?"
exit
EOF
  rm -rf "$tmpdir"
  mkdir -p "$tmpdir"
  set -m
  SHELL="$BASH" TERM=dumb TMPDIR="$tmpdir" script -qefc "bash --norc --noprofile -i" /dev/null <"$work/interactive.in" \
    >"$work/out" 2>"$work/err" &
  set +m
  await_bounded $! "the interactive shell"
  printf '  %-55s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
  out="$(tr -d '\r' <"$work/out")"
  for said in "run status 3" "function status 4" "after the long trap 0" "the shell 42" "under set -u 5"; do
    grep -qxF "$said" <<<"$out" || fail "the interactive shell did not say \"$said\": ${out:0:1000}"
  done
  ! grep -qE '^\[[0-9]+\][-+ ]' <<<"$out" || fail "the interactive shell printed a job's notice: $(grep -E '^\[[0-9]+\]' <<<"$out" | head -3)"
  run_left_nothing
else
  printf '  %-55s skipped: no script (util-linux) here\n' "$case"
fi

# The installation check at a terminal, run by a script there: its command, in the script's process group, has
# the terminal as the script has it, so that it reads a line from the terminal (as sudo asks for its password)
# without being stopped, and the terminal is the script's afterwards. A Ctrl+C during the check (a SIGINT to the
# group, which the check dies of) ends the script by SIGINT (status 130), what the check left ended.
cat >"$work/terminal-check" <<'EOF'
. "$1"
kv_window_system_grace=1
kv_window_system_at_terminal bash -c 'echo $$ >"$KV_STANDIN_DIR/asker.pid"
exec 3<>/dev/tty && printf "Password: " >&3 && IFS= read -r line <&3 && echo "read from the terminal: $line"
exit 4'
echo "check $?"
read -r stat <"/proc/$$/stat"
stat="${stat##*) }"
read -r _ _ group _ _ foreground _ <<<"$stat"
[ "$foreground" = "$group" ] && echo "the terminal is back"
kv_window_system_at_terminal bash -c '(trap "" INT; exec sleep 600) & echo $! >"$KV_STANDIN_DIR/check-left.pid"
echo $$ >"$KV_STANDIN_DIR/check.pid"; exec sleep 600'
echo "went on after the Ctrl+C: $?"
EOF
case="the check reads the terminal, and a Ctrl+C during it"
if command -v script >/dev/null; then
  terminal_step() {
    local pid s
    pid="$(cat "$work/asker.pid" 2>/dev/null)"
    if [ -n "$pid" ] && read -r s 2>/dev/null <"/proc/$pid/stat"; then
      s="${s##*) }"
      [[ "$s" != [Tt]* ]] || stopped=1
    fi
    if [ "$stage" = ask ] && [[ "$(<"$work/out")" == *"Password: "* ]]; then
      printf 'typed-line\n' >&"$keys"
      stage=check
    elif [ "$stage" = check ] && sleeps "$work/check.pid" && sleeps "$work/check-left.pid"; then
      nap 0.2 # well inside the check's wait
      printf '\003' >&"$keys"
      stage=sent
    fi
  }
  stage=ask stopped=""
  at_tty "bash $(printf %q "$work/terminal-check") $(printf %q "$window_system")" terminal_step
  [ -z "$stopped" ] || fail "the check was stopped by the terminal"
  [ "$stage" = sent ] || fail "the check did not go as typed (stage $stage): ${out:0:1000}"
  [ "$status" = 130 ] || fail "the script ended with status $status, not 130 (SIGINT's): ${out:0:1000}"
  for said in "read from the terminal: typed-line" "check 4" "the terminal is back"; do
    grep -qxF "$said" <<<"$out" || fail "the script did not say \"$said\": ${out:0:1000}"
  done
  [[ "$out" != *"went on"* ]] || fail "the script went on after the Ctrl+C: ${out:0:1000}"
  run_left_nothing
else
  printf '  %-55s skipped: no script (util-linux) here\n' "$case"
fi

# Ctrl+Z during the check, run by a script that an interactive shell runs as its job: the check stops, and so
# does the script (the shell says its job stopped, and has the terminal); fg continues both, the check has the
# terminal again and reads its line, and the script goes on.
cat >"$work/stopping-check" <<'EOF'
. "$1"
echo $$ >"$KV_STANDIN_DIR/caller.pid"
kv_window_system_at_terminal bash -c 'echo $$ >"$KV_STANDIN_DIR/asker.pid"
exec 3<>/dev/tty && printf "Password: " >&3 && IFS= read -r line <&3 && echo "read from the terminal: $line"
exit 4'
echo "check $?"
EOF
case="Ctrl+Z during the check, and fg"
if command -v script >/dev/null; then
  # Process $1's state, and whether the terminal's foreground group is its own.
  state_of() {
    local pid s
    pid="$(cat "$1" 2>/dev/null)" && [ -n "$pid" ] && read -r s 2>/dev/null <"/proc/$pid/stat" || return 1
    s="${s##*) }"
    read -r state _ group _ _ foreground _ <<<"$s"
    holds=""
    [ "$foreground" != "$group" ] || holds=1
  }
  stopping_step() {
    local state holds
    if [ "$stage" = ask ] && [[ "$(<"$work/out")" == *"Password: "* ]]; then
      printf '\032' >&"$keys"
      stage=stop
    elif [ "$stage" = stop ] && state_of "$work/caller.pid" && [ "$state" = T ] && state_of "$work/asker.pid" &&
      [ "$state" = T ]; then
      printf 'fg\n' >&"$keys"
      stage=resumed
    elif [ "$stage" = resumed ] && state_of "$work/asker.pid" && [ "$state" != T ] && [ -n "$holds" ]; then
      printf 'typed-line\n' >&"$keys"
      stage=typed
    elif [ "$stage" = typed ] && grep -qx "check 4" <(tr -d '\r' <"$work/out"); then
      printf 'exit\n' >&"$keys"
      stage=sent
    fi
  }
  stage=ask
  typed_first=("bash $(printf %q "$work/stopping-check") $(printf %q "$window_system")")
  at_tty "bash --norc --noprofile -i" stopping_step
  typed_first=()
  [ "$stage" = sent ] || fail "the check and its script did not stop and go on as typed (stage $stage): ${out:0:1000}"
  grep -qxF "read from the terminal: typed-line" <<<"$out" || fail "the check did not read its line: ${out:0:1000}"
  grep -q "Stopped" <<<"$out" || fail "the shell did not say that its job stopped: ${out:0:1000}"
  run_left_nothing
else
  printf '  %-55s skipped: no script (util-linux) here\n' "$case"
fi

# The check run as a shell runs a command, in the caller's process group with the terminal as the caller has it.
# A script that an interactive shell starts in the background (script &): the check's read of the terminal stops
# the whole job, as any command's read would (the shell says so), and fg gives the job the terminal, the check
# reading its line.
case="the check in a job started with &, its read, then fg"
if command -v script >/dev/null; then
  background_step() {
    local state holds
    if [ "$stage" = ask ] && state_of "$work/asker.pid" && [ "$state" = T ] && state_of "$work/caller.pid" &&
      [ "$state" = T ]; then
      printf 'jobs\n' >&"$keys"
      stage=listed
    elif [ "$stage" = listed ] && grep -q "Stopped" "$work/out"; then
      printf 'fg\n' >&"$keys"
      stage=resumed
    elif [ "$stage" = resumed ] && state_of "$work/asker.pid" && [ "$state" != T ] && [ -n "$holds" ]; then
      printf 'typed-line\n' >&"$keys"
      stage=typed
    elif [ "$stage" = typed ] && grep -qx "check 4" <(tr -d '\r' <"$work/out"); then
      printf 'exit\n' >&"$keys"
      stage=sent
    fi
  }
  stage=ask
  typed_first=("bash $(printf %q "$work/stopping-check") $(printf %q "$window_system") &")
  at_tty "bash --norc --noprofile -i" background_step
  typed_first=()
  [ "$stage" = sent ] || fail "the job did not stop at the check's read and go on at fg (stage $stage): ${out:0:1000}"
  grep -qxF "read from the terminal: typed-line" <<<"$out" || fail "the check did not read its line: ${out:0:1000}"
  grep -q "Stopped" <<<"$out" || fail "the shell did not say that its job stopped: ${out:0:1000}"
  run_left_nothing
else
  printf '  %-55s skipped: no script (util-linux) here\n' "$case"
fi

# The check in one recipe of make -j2, which an interactive shell runs at a terminal, the other recipe reading a
# line from the terminal while the check runs: the recipe reads its line (the terminal stays make's), the check
# ends once it has, and make ends with 0.
printf '%s\n' 'all: check reader' 'check:' '	@bash "$(DIR)/checker" "$(WINDOW_SYSTEM)"' 'reader:' \
  '	@until [ -s "$(DIR)/check.pid" ]; do sleep 0.02; done; printf "Line: "; IFS= read -r line </dev/tty; echo "recipe read: $$line"; : >"$(DIR)/check.go"' \
  >"$work/reading-recipes.mk"
case="make -j2 at a terminal, the check in one recipe, a read in the other"
if command -v script >/dev/null && command -v make >/dev/null; then
  recipe_step() {
    if [ "$stage" = ask ] && [[ "$(<"$work/out")" == *"Line: "* ]]; then
      printf 'typed-line\n' >&"$keys"
      stage=typed
    elif [ "$stage" = typed ] && grep -qx "check 0" <(tr -d '\r' <"$work/out"); then
      # Typed once the recipe has read its line, so that it reads no other.
      printf '%s\n' 'echo "make status $?"' 'exit' >&"$keys"
      stage=sent
    fi
  }
  stage=ask
  rm -f "$work/check.go"
  typed_first=("make -s -j2 -f $(printf %q "$work/reading-recipes.mk") DIR=$(printf %q "$work") WINDOW_SYSTEM=$(printf %q "$window_system")")
  at_tty "bash --norc --noprofile -i" recipe_step
  typed_first=()
  [ "$stage" = sent ] || fail "make's recipes did not go as typed (stage $stage): ${out:0:1000}"
  for said in "recipe read: typed-line" "check 0" "make status 0"; do
    grep -qxF "$said" <<<"$out" || fail "make's recipes did not say \"$said\": ${out:0:1000}"
  done
  rm -f "$work/check.go"
  run_left_nothing
else
  printf '  %-55s skipped: no script (util-linux) or make here\n' "$case"
fi

# A script that runs a tool at a terminal, the tool's check running when Ctrl+C comes, which reaches the script,
# the tool and the check alike: a check that dies of it ends the tool by SIGINT, and the script with it, as a
# shell's loop ends at Ctrl+C; a check that answers it with a status of its own (as sudo at its password prompt
# does) gives that status, and the script goes on.
cat >"$work/interrupted" <<'EOF2'
. "$1"
kv_window_system_grace=1
kv_window_system_at_terminal bash -c "$KV_STANDIN_CHECK"
echo "check $?"
EOF2
cat >"$work/tool-caller" <<'EOF2'
bash "$KV_STANDIN_DIR/interrupted" "$1"
echo "after the tool: $?"
EOF2
# interrupted_check <how the check takes INT: dies | answers | answers-twice>: answers-twice types Ctrl+C twice
# at once (two INTs from the terminal, microseconds apart) to a check that answers and goes on a moment.
interrupted_check() {
  local check='echo $$ >"$KV_STANDIN_DIR/check.pid"; exec sleep 600' answer='"exit 7"' keys_typed='\003'
  if [ "$1" = answers-twice ]; then
    answer='"sleep 0.3; exit 7"' keys_typed='\003\003'
  fi
  [ "$1" = dies ] || check='trap '"$answer"' INT; sleep 600 & echo $! >"$KV_STANDIN_DIR/check-left.pid"
echo $$ >"$KV_STANDIN_DIR/check.pid"; wait'
  case="Ctrl+C during a tool's check, which $1"
  [ "$1" = dies ] && case+=" of it" || case+=" it"
  [ "$1" != answers-twice ] || case="Ctrl+C typed twice during a tool's check, which answers"
  [ -z "${on_cpu:-}" ] || case+=", on one processor"
  takes="$1"
  interrupt_step() {
    if [ "$stage" = check ] && [ -s "$work/check.pid" ] && { [ "$takes" = dies ] && sleeps "$work/check.pid" ||
      { [ "$takes" != dies ] && sleeps "$work/check-left.pid"; }; }; then
      nap 0.2 # well inside the check's wait
      printf '%b' "$keys_typed" >&"$keys"
      stage=sent
    fi
  }
  stage=check
  KV_STANDIN_CHECK="$check" at_tty "bash $(printf %q "$work/tool-caller") $(printf %q "$window_system")" interrupt_step
  [ "$stage" = sent ] || fail "the check did not run (stage $stage): ${out:0:1000}"
  if [ "$1" = dies ]; then
    [ "$status" = 130 ] || fail "the script ended with status $status, not 130 (SIGINT's): ${out:0:1000}"
    [[ "$out" != *"after the tool"* && "$out" != *"check "[0-9]* ]] || fail "the tool or its script went on: ${out:0:1000}"
  else
    [ "$status" = 0 ] || fail "the script ended with status $status, not 0: ${out:0:1000}"
    # (The terminal echoes the Ctrl+C before the check's line.)
    [[ "$out" == *"check 7"$'\n'"after the tool: 0"* ]] || fail "the script did not say check 7, then go on: ${out:0:1000}"
  fi
  run_left_nothing
}
if command -v script >/dev/null; then
  interrupted_check dies
  interrupted_check answers
  interrupted_check answers-twice
  # All of it, the terminal's program and the Ctrl+C typed there too, on one processor.
  if [ -n "$one_cpu" ] && command -v taskset >/dev/null; then
    on_cpu=1
    pin_to_one_cpu
    interrupted_check dies
    interrupted_check answers
    interrupted_check answers-twice
    on_cpu=""
    pin_to_one_cpu
  fi
else
  printf '  %-55s skipped: no script (util-linux) here\n' "Ctrl+C during a tool's check"
fi

# A Ctrl+C while the terminal holds the check's "Installing: ..." (its output stopped: tcflow TCOOFF, as a terminal
# that the user has given Ctrl+S holds it, or one read slowly), once the check's shell sleeps in that write: the
# check as scripts/test makes it (set -euo pipefail), and as a tool makes it (at_terminal), every package missing.
# A write that a signal's trap cuts short fails ("write error: Interrupted system call"), and set -e then ends
# scripts/test with status 1. Each ends by SIGINT, nothing installed and nothing said (but the terminal's echo of
# the key), however long the terminal holds its output; the output goes again once the check's shell has ended
# or writes to its standard error.
cat >"$work/held-check" <<'EOF2'
set -euo pipefail
. "$1"
KV_PACKAGES="kv-one kv-two"
kv_install_missing
echo "the check returned"
EOF2
# held_output <stop|go> <terminal>: the terminal's output stopped or let go, as tcflow does.
held_output() {
  perl -MPOSIX -e 'open(my $t, "+<", $ARGV[1]) or exit 1;
POSIX::tcflow(fileno($t), $ARGV[0] eq "stop" ? POSIX::TCOOFF() : POSIX::TCOON()) or exit 1' "$1" "$2"
}
held_step() {
  local call fd
  case "$stage" in
    query)
      # The check's shell: the nearest of the held query's forebears (past the subshell of its command
      # substitution) whose output goes to the terminal.
      [ -s "$work/dpkg-query.pid" ] || return 0
      held_shell="$(cat "$work/dpkg-query.pid")" held_tty=""
      for _ in 1 2 3; do
        held_shell="$(awk '{ sub(/.*\) /, ""); print $2 }' "/proc/$held_shell/stat" 2>/dev/null)"
        held_tty="$(readlink "/proc/$held_shell/fd/1" 2>/dev/null)"
        [[ "$held_tty" != /dev/pts/* ]] || break
      done
      [[ "$held_tty" == /dev/pts/* ]] || return 0
      held_output stop "$held_tty" || return 0
      : >"$work/query.go"
      stage=writing
      ;;
    writing)
      read -r call fd _ 2>/dev/null <"/proc/$held_shell/syscall" || return 0
      [ "$call $fd" = "$write_call 0x1" ] || return 0
      printf '\003' >&"$keys"
      stage=typed
      ;;
    typed)
      if ! ended "$held_shell"; then
        read -r call fd _ 2>/dev/null <"/proc/$held_shell/syscall" || return 0
        [ "$call $fd" = "$write_call 0x2" ] || return 0
      fi
      [ ! -e "$held_tty" ] || held_output go "$held_tty" || true
      stage=sent
      ;;
  esac
}
for how in "scripts/test" "a tool"; do
  case="Ctrl+C as the terminal holds \"Installing\": $how"
  if [ -z "$write_call" ] || ! command -v script >/dev/null; then
    printf '  %-55s skipped: no script (util-linux) or no write call known for %s\n' "$case" "$(uname -m)"
    continue
  fi
  rm -f "$work/query.go" "$work/apt-get.ran"
  command="bash $(printf %q "$work/held-check") $(printf %q "$deps")"
  [ "$how" = scripts/test ] || command="bash $(printf %q "$tool") $(printf %q "$work/picture.xwd")"
  stage=query held_shell="" held_tty=""
  PATH="$work/check-bin:$PATH" KV_STANDIN_CHECK=held at_tty "$command" held_step
  # (Once the Ctrl+C has been typed, the run may end before the next step.)
  [ "$stage" = typed ] || [ "$stage" = sent ] ||
    fail "the Ctrl+C did not come as the check's shell waited in its write (stage $stage): ${out:0:1000}"
  [ "$status" = 130 ] || fail "it ended with status $status, not 130 (SIGINT's): ${out:0:1000}"
  said="${out//^C/}"
  [ -z "${said//$'\n'/}" ] || fail "it said: ${out:0:1000}"
  [ ! -e "$work/apt-get.ran" ] || fail "an installation was begun: apt-get $(cat "$work/apt-get.ran")"
  [ ! -e "$work/xvfb.pid" ] || fail "the run went on: an X server was started"
  run_left_nothing
done
rm -f "$work/query.go" "$work/apt-get.ran"

# A tool ended by SIGKILL while its check reads the terminal: the check and what it started end all the same
# (the keeper sees its parent go), and the script that ran the tool reads its own line from the terminal.
cat >"$work/killed-tool" <<'EOF2'
. "$1"
echo $$ >"$KV_STANDIN_DIR/tool.pid"
kv_window_system_at_terminal bash -c '(sleep 600 & echo $! >"$KV_STANDIN_DIR/check-left.pid")
echo $$ >"$KV_STANDIN_DIR/asker.pid"
exec 3<>/dev/tty && printf "Password: " >&3 && IFS= read -r line <&3 && echo "read from the terminal: $line"'
EOF2
cat >"$work/killed-tool-caller" <<'EOF2'
bash "$KV_STANDIN_DIR/killed-tool" "$1"
printf 'Line: '
if IFS= read -r line; then echo "caller read: $line"; else echo "the caller's read failed"; fi
EOF2
case="a tool killed during its check, then its caller's read"
if command -v script >/dev/null; then
  killed_step() {
    if [ "$stage" = ask ] && [[ "$(<"$work/out")" == *"Password: "* ]]; then
      kill -KILL "$(cat "$work/tool.pid")"
      stage=killed
    elif [ "$stage" = killed ] && ! stand_in_runs "$work/asker.pid" && ! stand_in_runs "$work/check-left.pid" &&
      [[ "$(<"$work/out")" == *"Line: "* ]]; then
      printf 'typed-line\n' >&"$keys"
      stage=typed
    fi
  }
  stage=ask
  at_tty "bash $(printf %q "$work/killed-tool-caller") $(printf %q "$window_system")" killed_step
  [ "$stage" = typed ] || fail "the check or what it left did not end once the tool was killed (stage $stage): ${out:0:1000}"
  grep -qxF "caller read: typed-line" <<<"$out" || fail "the caller did not read its line: ${out:0:1000}"
  run_left_nothing
else
  printf '  %-55s skipped: no script (util-linux) here\n' "$case"
fi

# An interactive bash that began with SIGINT ignored (a terminal program started from a background job), which
# cannot trap INT yet takes Ctrl+C itself, Ctrl+C at 0, 5, ... 60 ms and 300 ms into kv_window_system_run of a
# command of half a second, counted from the moment the run has the terminal (the subshell bash starts for it
# leads the terminal's foreground group): the run keeps SIGINT ignored, as every command of that shell, goes
# to its end (its command ends by itself, status 0) and gives that status. A Ctrl+C as the line starts the run
# (before the subshell has the terminal) reaches the shell: nothing of the run began, or the run went to its
# end and the shell, as after any command at such a Ctrl+C, threw the line back with status 130. The shell
# answers after each, with the terminal, job control on, its traps and PROMPT_COMMAND as before, TMPDIR empty,
# and no process of the run left.
# Processes of this test's shell that are not the shell, nor script, nor one of the test's own processes.
run_processes() {
  local p shell
  shell="$(cat "$work/shell.pid" 2>/dev/null)"
  left=()
  for p in /proc/[0-9]*; do
    p="${p#/proc/}"
    [ "$p" != "$shell" ] && [ "$p" != "$guarded" ] || continue
    tr '\0' '\n' 2>/dev/null <"/proc/$p/environ" | grep -qxF "KV_STANDIN_DIR=$work" && left+=("$p")
  done
}
if command -v script >/dev/null; then
  # The run has begun: its folder stands in TMPDIR.
  run_has_begun() {
    local d
    for d in "$tmpdir"/kv-run.*; do
      [ -d "$d" ] && return 0
    done
    return 1
  }
  for delay_ms in as-it-starts 0 5 10 15 20 25 30 35 40 45 50 55 60 300; do
    case="Ctrl+C ${delay_ms} ms into a run, in a shell begun with SIGINT ignored"
    [ "$delay_ms" != as-it-starts ] || case="Ctrl+C as a line starts a run, in a shell begun with SIGINT ignored"
    cut_step() {
      local t0
      if [ "$stage" = run ] && [ -e "$work/go" ] && { [ "$delay_ms" = as-it-starts ] || run_has_begun; }; then
        [ "$delay_ms" != as-it-starts ] || delay_ms=0
        now_us
        t0="$now"
        while ((now - t0 < delay_ms * 1000)); do now_us; done
        printf '\003' >&"$keys"
        # Typed after it, this waits in the terminal until the shell reads again (a Ctrl+C drops only what was
        # typed before it).
        printf '%s\n' 'echo "run status $?"' \
          's="$(</proc/$$/stat)"; s="${s##*) }"; set -- $s; [ "$3" = "$6" ] && echo "the shell has the terminal"' \
          '[[ "$-" == *m* ]] && echo "job control on"' \
          '[ "$(trap -p INT TERM HUP; declare -p PROMPT_COMMAND)" = "$before" ] && echo "traps as before"' \
          'echo "the shell answers $((6 * 7))"' >&"$keys"
        stage=sent
      elif [ "$stage" = sent ] && grep -qx "the shell answers 42" <(tr -d '\r' <"$work/out"); then
        run_processes
        if [ ${#left[@]} = 0 ]; then
          printf 'exit\n' >&"$keys"
          stage=answered
        fi
      fi
    }
    stage=run
    typed_first=(". $(printf %q "$window_system")" 'echo $$ >"$KV_STANDIN_DIR/shell.pid"' "trap 'echo caller TERM' TERM"
      "PROMPT_COMMAND='prompted=1'" 'before="$(trap -p INT TERM HUP; declare -p PROMPT_COMMAND)"'
      ": >\"\$KV_STANDIN_DIR/go\"; kv_window_system_run bash -c 'echo \$\$ >\"\$KV_STANDIN_DIR/run.pid\"; sleep 0.5; : >\"\$KV_STANDIN_DIR/run.done\"'")
    rm -f "$work/go" "$work/shell.pid" "$work/run.done"
    await_turn_s=0.001 at_tty "env --ignore-signal=INT bash --norc --noprofile -i" cut_step
    typed_first=()
    if [ "$stage" != answered ]; then
      run_processes
      fail "the shell did not answer, or a process of the run was left (stage $stage, left: ${left[*]}; the shell: $(cut -d' ' -f3-8 "/proc/$(cat "$work/shell.pid" 2>/dev/null)/stat" 2>&1)): ${out:0:1000}"
      [ ${#left[@]} = 0 ] || kill -KILL "${left[@]}" 2>/dev/null
    fi
    if [ "$case" != "${case#Ctrl+C as a line}" ]; then
      # The shell took the Ctrl+C (130), or the run did and gave its command's status.
      if [ -e "$work/run.pid" ] && ! grep -qxF "run status 130" <<<"$out"; then
        [ -e "$work/run.done" ] || fail "the run's command did not go to its end: ${out:0:1000}"
        grep -qxF "run status 0" <<<"$out" || fail "the shell gave neither the run's status 0 nor 130: ${out:0:1000}"
      fi
    else
      [ -e "$work/run.done" ] || fail "the run's command did not go to its end: ${out:0:1000}"
      grep -qxF "run status 0" <<<"$out" || fail "the run did not give its command's status 0: ${out:0:1000}"
    fi
    for said in "the shell has the terminal" "job control on" "traps as before"; do
      grep -qxF "$said" <<<"$out" || fail "the shell did not say \"$said\": ${out:0:1000}"
    done
    run_left_nothing
    if ((took > bound_us)); then
      fail "stopped at $delay_ms ms: the shell did not end within the bound"
      break
    fi
  done
else
  printf '  %-55s skipped: no script (util-linux) here\n' "Ctrl+C in a run, in a shell begun with SIGINT ignored"
fi

if command -v Xvfb >/dev/null; then
  case="the real Xvfb"
  mkdir "$work/openbox-only"
  ln -s "$work/bin/openbox" "$work/openbox-only/openbox"
  KV_CHECK_SERVER=1 start real split "$work/openbox-only"
  [ "$status" = 0 ] || fail "the start failed (status $status): $err"
  display="$(sed -n 's/^started //p' <<<"$out")"
  [ "$(cat "$work/openbox.display" 2>/dev/null)" = "$display" ] || fail "openbox was not started on $display"
  [[ "$out" == *"the server listens"* ]] || fail "the started server does not listen on $display: $out"
  real_ones_gone
  nothing_left

  if command -v openbox >/dev/null; then
    # The real manager runs the start command it was given, split as it splits it.
    case="the real Xvfb and openbox, TMPDIR holding ' \" \\ \$ and a space"
    tmpdir="$work/tmp/all ' \" \\ \$HOME \\'\"\$"
    KV_CHECK_SERVER=1 KV_SECONDS=30 start real real /nonexistent
    [ "$status" = 0 ] || fail "the start failed (status $status): $err"
    [[ "$out" == *"the server listens"* ]] || fail "the started server does not listen: $out"
    [[ "$out" == *"wm "* ]] || fail "no window manager was named: $out"
    real_ones_gone
    nothing_left
    tmpdir="$work/tmp/t"
  fi
fi

if ((failures > 0)); then
  echo "$failures check(s) of scripts/window-system.sh failed" >&2
  exit 1
fi
echo "scripts/window-system.sh: every check passed"
