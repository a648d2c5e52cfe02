#!/usr/bin/env bash
# A guarded script (kv_window_system_guard, as every tool begins) given a signal to its process group in the
# first moment of its run: 0-1.5 ms after the folder of the run appears in TMPDIR, while the guard makes its
# folders and starts its child. The child sleeps a second, so that a signal the guard loses shows as a run
# that ends with the child's status. Each run must end by the signal (status 128 + its number), TMPDIR empty,
# nothing on standard error. Prints one line: the runs, those lost (another status), those that left
# something in TMPDIR, those that wrote to standard error; the first few of each are described on standard
# error. Exits 1 where any run failed. The script takes INT at its default, however this was started.
#   first_moment_runs.sh <scripts/window-system.sh> <INT|TERM|HUP> <runs> [work folder]
set -uo pipefail
window_system="$1" signal="$2" runs="$3"
work="${4:-$(mktemp -d)}"
mkdir -p "$work"
tmpdir="$work/tmp"
cat >"$work/first-moment" <<'EOF'
set -uo pipefail
. "$1"
kv_window_system_guard "$@"
exec sleep 1
EOF
expected=$((128 + $(kill -l "$signal")))
lost=0 left=0 said=0 shown=0
bound_us=20000000
now() { now="${EPOCHREALTIME//[!0-9]/}"; }
# Process $1 has ended: it is gone, or waits as a zombie to be reaped. kill -0 finds a zombie alive, and a zombie
# stays one while this shell has SIGCHLD held back, so that a wait by kill -0 would last to its bound.
ended() {
  local stat
  read -r stat 2>/dev/null <"/proc/$1/stat" || return 0
  stat="${stat##*) }"
  [ "${stat%% *}" = Z ]
}
mkfifo "$work/never.first"
exec {never}<>"$work/never.first"
rm -f "$work/never.first"
describe() {
  ((shown++ < 5)) && echo "run $r (signal $gap us after the folder): $*" >&2
}
for ((r = 0; r < runs; r++)); do
  rm -rf "$tmpdir"
  mkdir -p "$tmpdir"
  gap=$((RANDOM % 1500))
  set -m
  TMPDIR="$tmpdir" env --default-signal=INT,QUIT bash "$work/first-moment" "$window_system" >/dev/null 2>"$work/err" &
  guarded=$!
  set +m
  # The folder looked for without a pause (a glob, no process), and the gap spun through on the clock.
  now
  t0=$now
  sent=""
  while ! ended "$guarded"; do
    made=("$tmpdir"/kv-run.*)
    if [ -e "${made[0]}" ]; then
      now
      t1=$now
      while ((now - t1 < gap)); do now; done
      kill -s "$signal" -- "-$guarded"
      sent=1
      break
    fi
    now
    ((now - t0 < bound_us)) || break
  done
  # Bounded: a run that never ends is killed, and the batch stops there saying so, with no count (what held
  # that run would hold each after it).
  now
  t0=$now
  bounded=""
  while ! ended "$guarded"; do
    now
    if ((now - t0 > bound_us)); then
      kill -KILL -- "-$guarded" 2>/dev/null
      bounded=1
      break
    fi
    read -r -t 0.005 -u "$never" || true
  done
  { wait "$guarded"; } 2>/dev/null
  status=$?
  if [ -n "$bounded" ]; then
    echo "run $r (signal ${sent:+sent }$gap us after the folder): it did not end within $((bound_us / 1000000)) s; the batch stops here" >&2
    rm -rf "$tmpdir"
    [ -n "${4:-}" ] || rm -rf "$work"
    exit 1
  fi
  if [ -z "$sent" ]; then
    lost=$((lost + 1))
    describe "no folder of the run appeared (status $status)"
    continue
  fi
  if [ "$status" != "$expected" ]; then
    lost=$((lost + 1))
    describe "status $status, not $expected"
  fi
  entries=("$tmpdir"/* "$tmpdir"/.[!.]*)
  for e in "${entries[@]}"; do
    if [ -e "$e" ] || [ -L "$e" ]; then
      left=$((left + 1))
      describe "left in TMPDIR: ${e##*/}"
      break
    fi
  done
  if [ -s "$work/err" ]; then
    said=$((said + 1))
    describe "said: $(head -c 300 "$work/err")"
  fi
done
rm -rf "$tmpdir"
[ -n "${4:-}" ] || rm -rf "$work"
echo "$signal: $runs runs, $lost lost, $left left a folder, $said wrote to standard error"
((lost + left + said == 0))
