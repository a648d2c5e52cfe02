# What the shell tests share: each failure said with its case and counted, the time in microseconds, a wait
# without a process, and a wait for a process under a bound (20 s) that no load reaches, so that a wait with
# no end fails its case instead of hanging the run. Sourced with $work set to the test's own folder.
failures=0
fail() {
  echo "FAILED ($case): $*" >&2
  failures=$((failures + 1))
}
bound_us=20000000
now_us() { now="${EPOCHREALTIME//[!0-9]/}"; }
mkfifo "$work/never"
exec {never}<>"$work/never" # never written: a timed read of it is a wait without a process
nap() { read -r -t "$1" -u "$never" || true; }

# Process $1 has ended: it is gone, or waits as a zombie to be reaped. kill -0 finds a zombie alive, and a
# shell that has not reaped its child (bash's subshell, now and then, with SIGCHLD held back and pending, never
# does while it sleeps in a timed read) would find it alive for ever.
ended() {
  local stat
  read -r stat 2>/dev/null <"/proc/$1/stat" || return 0
  stat="${stat##*) }"
  [ "${stat%% *}" = Z ]
}

# await_bounded <pid> <what it is> [step]: waits for the process to end (ended), and kills it once past the
# bound (its process group where it leads one); sets status (the process's) and took (microseconds). A step
# given is a function run at each turn of the wait, with now (microseconds) set: it sends what the case sends,
# and sees the caller's variables. A turn lasts await_turn_s (0.02 s unless set). A wait that reached the
# bound has took past bound_us: a batch of runs stops there, saying so, as what held that run would hold
# each after it.
await_bounded() {
  local pid="$1" t0 target="$1" group
  now_us
  t0="$now"
  read -r group 2>/dev/null <"/proc/$pid/stat" && group="${group##*) }" && read -r _ _ group _ <<<"$group"
  [ "$group" = "$pid" ] && target="-$pid"
  while ! ended "$pid"; do
    now_us
    if ((now - t0 > bound_us)); then
      fail "$2 did not end within $((bound_us / 1000000)) s"
      kill -KILL -- "$target"
      break
    fi
    [ -z "${3:-}" ] || "$3"
    nap "${await_turn_s:-0.02}"
  done
  # Quietly: the shell would say how a job it waits for was ended (Hangup), which the cases mean to send.
  { wait "$pid"; } 2>/dev/null
  status=$?
  now_us
  took=$((now - t0))
}

# The stand-in that wrote its number to pid file $1 still runs: the process of that number holds this test's
# KV_STANDIN_DIR. Numbers come round again within seconds on a busy machine (32,768 of them here), so a
# number alone may name another process by now, which is never taken for the stand-in nor killed; and a
# stand-in that has ended but is not yet reaped holds no environment.
stand_in_runs() {
  local pid
  pid="$(cat "$1" 2>/dev/null)" && [ -n "$pid" ] || return 1
  tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "KV_STANDIN_DIR=$work"
}

# Process $1, which this test started (or a program it ran started), still runs: it holds this test's folder in
# its environment (its TMPDIR, or KV_STANDIN_DIR), for the same reason.
runs_from_here() {
  tr '\0' '\n' 2>/dev/null <"/proc/$1/environ" | grep -qF "$work"
}

# Every stand-in that wrote its number to $work/NAME.pid has gone (one left is said and killed).
stand_ins_ended() {
  local p
  for p in "$work"/*.pid; do
    [ -f "$p" ] || continue
    if stand_in_runs "$p"; then
      fail "$(basename "$p" .pid) was left running"
      kill -KILL "$(cat "$p")" 2>/dev/null
    fi
  done
}

# Nothing is left in $tmpdir, the folder the test gives what it runs as TMPDIR: each entry there is named.
tmpdir_empty() {
  local e
  for e in "$tmpdir"/* "$tmpdir"/.*; do
    [ -e "$e" ] || [ -L "$e" ] || continue
    case "${e##*/}" in . | ..) continue ;; esac
    fail "left in TMPDIR: $e"
  done
}
