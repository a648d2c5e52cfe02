# The program's clock, as the timing scripts read it: the processor time of the process $pid and the time of
# day, polled without starting a process, so that the polling itself costs next to nothing. Sourced by
# tools/time-window.sh and tools/time-import.sh, each of which sets pid and opens the descriptor never (a fifo
# open at both ends and never written: read -t on it sleeps without a process) before it waits.
#
# Also the check both put on what they write in TMPDIR (their settings, their fifo, the files they time).

# Runs the command that writes what $1 names in TMPDIR, its standard error kept; where it fails, says on
# standard error what could not be written and why (the end of the command's own message), and fails.
written() {
  local what="$1" why
  shift
  why="$("$@" 2>&1)" && return 0
  echo "Could not write $what: ${why##*: }" >&2
  return 1
}

# The program's processor time so far, in clock ticks, into now_ticks: utime + stime of every thread (fields
# 14 and 15, counted after the command name in parentheses).
read_ticks() {
  local stat IFS=' '
  # Standard error first: redirections apply in their order, and the file's is the one that fails once the
  # program has gone.
  read -r stat 2>/dev/null <"/proc/$pid/stat" || return 1
  stat="${stat##*) }"
  local fields=($stat)
  now_ticks=$((fields[11] + fields[12]))
}
micros() { now_us="${EPOCHREALTIME//[!0-9]/}"; }
load() { uptime | sed 's/.*load average: //'; }

# A limit in seconds from the environment: variable $1 (default $2 where it is unset or empty) into the
# variable named $3, where it is a whole number of seconds from 1 to limit_max_s (a day); otherwise it says so,
# naming the variable, and fails, before any arithmetic of the shell's or Python's meets it.
limit_max_s=86400
limit_seconds() {
  local value="${!1:-$2}"
  if [[ ! "$value" =~ ^[0-9]{1,6}$ ]] || ((10#$value < 1 || 10#$value > limit_max_s)); then
    echo "$1 must be a whole number of seconds from 1 to $limit_max_s, not \"$value\"" >&2
    return 1
  fi
  printf -v "$3" '%d' "$((10#$value))"
}

# How long a wait for the program to go quiet may take: one that never goes quiet (a loop, a poll of its own)
# fails the timing instead of holding it for ever. KV_QUIET_LIMIT_S, read by limit_seconds.
quiet_limit_s=120

# Waits until the processor time has not grown for $1 ms, at most quiet_limit_s from its start; sets last_us
# (the time of the last growth seen, in microseconds) and used (ticks since $2, when given). Returns 1 when
# the program has ended, 2 at the deadline.
wait_idle() {
  local quiet_us=$(($1 * 1000)) start_ticks="${2:-0}" previous deadline
  read_ticks || return 1
  previous="$now_ticks"
  micros
  last_us="$now_us"
  deadline=$((now_us + quiet_limit_s * 1000000))
  while :; do
    read -r -t 0.004 -u "$never"
    read_ticks || return 1
    micros
    if [ "$now_ticks" != "$previous" ]; then
      previous="$now_ticks"
      last_us="$now_us"
    elif ((now_us - last_us >= quiet_us)); then
      break
    fi
    ((now_us < deadline)) || return 2
  done
  used=$((previous - start_ticks))
}

# wait_idle $1 [$3], saying on standard error what was awaited ($2) when the program ended or did not go
# quiet in time.
await_quiet() {
  local status=0
  wait_idle "$1" "${3:-}" || status=$?
  case "$status" in
    0) return 0 ;;
    1) echo "The program ended while awaiting $2" >&2 ;;
    *) echo "The program did not go quiet for $1 ms within $quiet_limit_s s: awaiting $2" >&2 ;;
  esac
  return "$status"
}
