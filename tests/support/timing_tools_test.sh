#!/usr/bin/env bash
# tools/time-import.sh and tools/time-window.sh on stand-ins: for the window system (Xvfb and openbox, first
# on PATH), for xdotool (which finds a window only once the stand-in program has said it shows one) and for
# the build (a program that shows no window for a while and takes no SIGINT, so that only the tool's own
# handling of it ends the run; writers of the files). A window that shows only 2.5 s past the tool's wait for
# it (2 s here, KV_WINDOW_LIMIT_S; more than any load delays a look) fails the run at the deadline, not
# before, saying which window was awaited. Ctrl+C (SIGINT to the tool's process group, as a terminal sends
# it), once or twice, during the wait for a window or while a child of the tool runs, ends the run by SIGINT
# (status 130) with nothing said, no stand-in running and nothing left in TMPDIR: not the tool's work
# folder, nor the window system's. So does each of INT, TERM and HUP (status 128 + its number), to the tool's
# process alone (kill PID) or to it and then its group within a millisecond (as timeout sends it), in the
# wait for the program to go quiet and while a child runs. A window or quiet limit that is no whole number
# of seconds from 1 to a day is refused before anything starts, naming its variable. A file of the tool's own
# that a full TMPDIR refuses (time-window.sh's own-colours preferences, time-import.sh's copy of a file to
# import) ends the run with status 1, naming the file and why, before a row is printed for it. Every run is
# under a bound (20 s) that no load reaches.
#   timing_tools_test.sh <tools folder>
set -uo pipefail
# Begun with INT or QUIT ignored (a step started with & in a script, nohup), the rows that send them to what
# they start would find them ignored there too: the test runs again with both at their defaults.
if [ -z "${KV_TEST_SIGNALS_AT_DEFAULT:-}" ] && [ -n "$(trap -p INT QUIT)" ]; then
  KV_TEST_SIGNALS_AT_DEFAULT=1 exec env --default-signal=INT,QUIT "$BASH" "$0" "$@"
fi
unset KV_TEST_SIGNALS_AT_DEFAULT
tools="$(cd "$1" && pwd)"
work="$(mktemp -d)"
count="7$RANDOM" # time-window.sh's file of COUNT specimens, in /tmp: a name of this run's own
cleanup() {
  local p
  for p in "$work"/*.pid; do
    [ -f "$p" ] && stand_in_runs "$p" && kill -KILL "$(cat "$p")" 2>/dev/null
  done
  rm -rf "$work" "/tmp/kv-time-window-$count.kelvandrite" "/tmp/kv-time-window-$count.kelvandrite.part"
}
trap cleanup EXIT
. "$(dirname "$0")/shell_checks.sh"

mkdir -p "$work/bin" "$work/build/src/app" "$work/build/bench"
# stand_in <file> <body>: a script that keeps its process id beside the others.
stand_in() {
  printf '#!/usr/bin/env bash\necho $$ >"$KV_STANDIN_DIR/%s.pid"\n%s\n' "$(basename "$1")" "$2" >"$1"
  chmod +x "$1"
}
# Takes a second to end at SIGTERM, and says when it got it, so that a second Ctrl+C can come while the
# tool's exit waits for it.
stand_in "$work/bin/Xvfb" "trap 'echo >\"\$KV_STANDIN_DIR/xvfb.term\"; sleep 1; exit 0' TERM
printf '987\\n' >&3
while :; do sleep 0.1; done"
# Runs its start command as openbox splits it (it is quoted for that), and stays.
stand_in "$work/bin/openbox" 'while [ $# -gt 0 ]; do [ "$1" = --startup ] && eval "set -- $2" && break; shift; done
"$@"
exec sleep 600'
# Says when it has first found the window: the tool's wait for quiet comes next.
stand_in "$work/bin/xdotool" '[ "$1" = search ] && [ -e "$KV_STANDIN_DIR/shown" ] && { : >"$KV_STANDIN_DIR/found"; echo 4242; }
exit 0'
# Shows its window (for xdotool) after KV_SHOWN_AFTER s, if given; takes no SIGINT; with KV_BUSY, never goes
# quiet once its window shows.
stand_in "$work/build/src/app/Kelvandrite" 'trap "" INT
[ -z "${KV_SHOWN_AFTER:-}" ] || { sleep "$KV_SHOWN_AFTER"; echo >"$KV_STANDIN_DIR/shown"; }
[ -z "${KV_BUSY:-}" ] || while :; do :; done
exec sleep 600'
# Writes the file named last, after KV_WRITE_TAKES s, if given; where the file's name is KV_FILL_AFTER, then
# fills the file system it is on.
writer='[ -z "${KV_WRITE_TAKES:-}" ] || sleep "$KV_WRITE_TAKES"
file="${!#}"
printf "x\n" >"$file" || exit 1
[ "${file##*/}" != "${KV_FILL_AFTER:-}" ] || head -c 1M /dev/zero 2>/dev/null >"${file%/*}/fill" || :'
stand_in "$work/build/bench/write_bench_cgats" "$writer"
stand_in "$work/build/bench/write_bench_collection" "$writer"
stand_in "$work/build/bench/bench_cgats_import" 'exit 1'

# run_tool <tool> <when the first signal comes: never | program (once the program runs) | quiet (in the wait
# for the shown program to go quiet) | writer (while the writer runs)> <after it: alone | again (another once
# the exit's stop waits for Xvfb)> [tool's options]: the tool in a process group of its own; sets status,
# took (microseconds from its start) and err. The signal is $signal (INT unless set), sent as $to says: to
# the group, as a terminal sends Ctrl+C (the default); to the process alone, as kill PID does; or to the
# process and then, within a millisecond, to its group, as timeout sends it.
tmpdir="$work/tmp"
signal=INT
to=group
send() {
  case "$to" in
    group) kill -s "$signal" -- "-$pid" ;;
    process) kill -s "$signal" "$pid" ;;
    both) kill -s "$signal" "$pid"; kill -s "$signal" -- "-$pid" ;;
  esac
}
run_tool() {
  local tool="$1" when="$2" then="$3"
  shift 3
  rm -rf "$work"/*.pid "$work"/*.term "$work/shown" "$work/found" "$tmpdir" /tmp/kv-time-window-"$count".kelvandrite*
  mkdir -p "$tmpdir"
  set -m
  # shellcheck disable=SC2086 # the namespace's command splits
  PATH="$work/bin:$PATH" KV_STANDIN_DIR="$work" TMPDIR="$tmpdir" \
    ${namespace:-} bash "$tools/$tool" -b "$work/build" "$@" >"$work/out" 2>"$work/err" &
  local pid=$! stage=first first=""
  set +m
  case "$when" in
    program) first="$work/Kelvandrite.pid" ;;
    quiet) first="$work/found" ;;
    writer) first="$work/write_bench_$([ "$tool" = time-import.sh ] && echo cgats || echo collection).pid" ;;
  esac
  tool_step() {
    if [ "$stage" = first ] && [ -n "$first" ] && [ -e "$first" ]; then
      nap 0.2 # well inside the wait
      send
      stage="$then"
    elif [ "$stage" = again ] && [ -e "$work/xvfb.term" ]; then
      send
      stage=alone
    fi
  }
  await_bounded "$pid" "the tool" tool_step
  err="$(cat "$work/err")"
  printf '  %-70s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
  [ -z "$first" ] || [ "$stage" = alone ] || fail "the $signal was not sent (stage $stage): $err"
}
# Every stand-in that ran has gone, and nothing is left in TMPDIR.
nothing_left() {
  stand_ins_ended
  tmpdir_empty
  [ ! -e "/tmp/kv-time-window-$count.kelvandrite.part" ] || fail "time-window.sh's file was left half written"
}
# The tool ended by $signal: its status 128 + the signal's number, nothing said, nothing left.
ended_by_signal() {
  local expected=$((128 + $(kill -l "$signal")))
  [ "$status" = "$expected" ] || fail "the tool ended with status $status, not $expected (SIG$signal's): $err"
  # Bash itself says how a child was ended, where that was by a signal other than INT: a command it waited
  # for (the writer's "Terminated"), and, in Debian 13's bash, a server in the background that the same HUP
  # ended ("...: line 322: 18894 Hangup   Xvfb -displayfd 3 ..."). Those lines alone may be there.
  local said="" line word=""
  case "$signal" in TERM) word=Terminated ;; HUP) word=Hangup ;; esac
  while IFS= read -r line; do
    if [ -n "$word" ] && [[ "$line" =~ ^(.*line\ [0-9]+:\ +[0-9]+\ +)?$word(\ .*)?$ ]]; then
      continue
    fi
    said+="$line"
  done <<<"$err"
  [ -z "$said" ] || fail "the tool wrote to standard error: $err"
  nothing_left
}

for tool in time-import.sh time-window.sh; do
  options=(-k 1)
  name='^Tools$'
  if [ "$tool" = time-window.sh ]; then
    options=(-n "$count" -r 1 -c line)
    name="^kv-time-window-$count\$"
  fi

  case="$tool: a window shown only 2.5 s past the wait for it"
  KV_WINDOW_LIMIT_S=2 KV_SHOWN_AFTER=4.5 run_tool "$tool" never alone "${options[@]}"
  [ "$status" = 1 ] || fail "the tool ended with status $status, not 1: $err"
  [[ "$err" == *"No window of the program named $name showed within 2 s"* ]] ||
    fail "the tool did not say which window it awaited, and how long: $err"
  ((took >= 2000000)) || fail "the tool gave up before its 2 s"
  nothing_left

  case="$tool: Ctrl+C during the wait for a window"
  KV_WINDOW_LIMIT_S=60 run_tool "$tool" program alone "${options[@]}"
  ended_by_signal

  case="$tool: Ctrl+C twice during the wait for a window"
  KV_WINDOW_LIMIT_S=60 run_tool "$tool" program again "${options[@]}"
  ended_by_signal

  case="$tool: Ctrl+C while it writes its file"
  KV_WRITE_TAKES=60 run_tool "$tool" writer alone "${options[@]}"
  ended_by_signal

  # A limit that is no whole number of seconds from 1 to a day is refused before anything starts, naming
  # its variable (the shell's arithmetic or Python would otherwise meet it).
  for variable in KV_WINDOW_LIMIT_S KV_QUIET_LIMIT_S; do
    for value in 1.5 1e9 abc 0 86401 99999999999999999999; do
      case="$tool: $variable=$value"
      export "$variable=$value"
      run_tool "$tool" never alone "${options[@]}"
      unset "$variable"
      [ "$status" = 2 ] || fail "the tool ended with status $status, not 2: $err"
      [ "$err" = "$variable must be a whole number of seconds from 1 to 86400, not \"$value\"" ] ||
        fail "the tool did not refuse the value naming its variable: $err"
      [ ! -e "$work/Xvfb.pid" ] || fail "the tool started the window system before it refused the value"
      nothing_left
    done
  done

  # Each signal that ends a run, to the process alone (kill PID) and to the process then its group within a
  # millisecond (as timeout sends it), in the wait for quiet and while a child (the writer) runs.
  for signal in INT TERM HUP; do
    for to in process both; do
      [ "$to" = process ] && how="SIG$signal to the process" || how="SIG$signal to the process, then its group"
      case="$tool: $how, in the wait for quiet"
      KV_WINDOW_LIMIT_S=60 KV_QUIET_LIMIT_S=60 KV_SHOWN_AFTER=0 KV_BUSY=1 run_tool "$tool" quiet alone "${options[@]}"
      ended_by_signal
      case="$tool: $how, while a child runs"
      KV_WRITE_TAKES=60 run_tool "$tool" writer alone "${options[@]}"
      ended_by_signal
    done
  done
  signal=INT
  to=group
done

# Each tool with a TMPDIR on a file system with no free block left (a tmpfs of 256 KiB, mounted in a namespace
# of the test's own where that is allowed), where folders and fifos take no block but a file's first byte does:
# time-window.sh's filled before it starts, so that the own-colours preferences file cannot be written;
# time-import.sh's filled by the writer of its large file, so that the first copy of a file to import cannot.
# The tool says so, alone, naming the file and why, prints no row that its label would not meet, ends with
# status 1 and leaves nothing in the tmpfs but the filling (listed in $work/left once it has ended).
cat >"$work/full-tmpfs" <<'EOF'
mount -t tmpfs -o size=256k kv-full "$1" || exit 97
[ -n "${KV_FILL_AFTER:-}" ] || head -c 1M /dev/zero 2>/dev/null >"$1/fill"
full="$1"
shift
"$@"
status=$?
rm -f "$full/fill"
ls -A "$full" >"$KV_STANDIN_DIR/left"
exit "$status"
EOF
namespace=""
for how in "--mount" "--user --map-root-user --mount"; do
  mkdir -p "$tmpdir"
  # shellcheck disable=SC2086 # the options split
  if KV_STANDIN_DIR="$work" unshare $how bash "$work/full-tmpfs" "$tmpdir" true 2>/dev/null; then
    namespace="unshare $how bash $work/full-tmpfs $tmpdir"
    break
  fi
done
for tool in time-window.sh time-import.sh; do
  case="$tool: a TMPDIR on a full file system"
  if [ -z "$namespace" ]; then
    printf '  %-70s skipped: no tmpfs can be mounted here\n' "$case"
    continue
  fi
  rm -f "$work/left"
  # The stand-in shows its window at once and goes quiet: a tool that went on would time its steps.
  if [ "$tool" = time-window.sh ]; then
    KV_SHOWN_AFTER=0 run_tool "$tool" never alone -n "$count" -r 1 -c own
    message="Could not write the own-colours preferences file $tmpdir/*/Kelvandrite 5 Preferences: No space left on device"
    row="own colours"
    [ ! -e "$work/Kelvandrite.pid" ] || fail "the tool started the program"
  else
    KV_SHOWN_AFTER=0 KV_FILL_AFTER=large.txt run_tool "$tool" never alone -k 1
    message="Could not write the copy $tmpdir/*/warm-*.txt of $tmpdir/*/small.txt: No space left on device"
    row="^round "
  fi
  [ "$status" = 1 ] || fail "the tool ended with status $status, not 1: $err"
  # shellcheck disable=SC2053 # the message is a pattern
  [[ "$err" == $message ]] || fail "the tool did not say, alone, which file it could not write and why: $err"
  ! grep -q "$row" "$work/out" || fail "the tool printed a row: $(cat "$work/out")"
  [ -f "$work/left" ] && [ ! -s "$work/left" ] || fail "left in the full TMPDIR: $(cat "$work/left" 2>/dev/null)"
  nothing_left
done
namespace=""

if ((failures > 0)); then
  echo "$failures check(s) of the timing tools failed" >&2
  exit 1
fi
echo "tools/time-import.sh and tools/time-window.sh: every check passed"
