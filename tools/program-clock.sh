# The program's clock, as the timing scripts read it: the processor time of the process $pid and the time of
# day, polled without starting a process, so that the polling itself costs next to nothing. Sourced by
# tools/time-window.sh and tools/time-import.sh, each of which sets pid and opens the descriptor never (a fifo
# open at both ends and never written: read -t on it sleeps without a process) before it waits.

# The program's processor time so far, in clock ticks, into now_ticks: utime + stime of every thread (fields
# 14 and 15, counted after the command name in parentheses).
read_ticks() {
  local stat
  read -r stat <"/proc/$pid/stat" 2>/dev/null || return 1
  stat="${stat##*) }"
  local fields=($stat)
  now_ticks=$((fields[11] + fields[12]))
}
micros() { now_us="${EPOCHREALTIME/./}"; }
load() { uptime | sed 's/.*load average: //'; }

# Waits until the processor time has not grown for $1 ms; sets last_us (the time of the last growth seen, in
# microseconds) and used (ticks since $2, when given).
wait_idle() {
  local quiet_us=$(($1 * 1000)) start_ticks="${2:-0}" previous
  read_ticks || return 1
  previous="$now_ticks"
  micros
  last_us="$now_us"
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
  done
  used=$((previous - start_ticks))
}
