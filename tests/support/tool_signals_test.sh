#!/usr/bin/env bash
# The tools under signals at moments the other scripts do not reach. The Python tools (end-at-start-places.py,
# measuretool-layout-tables.py, measuretool-build-against-build.py, afm2csv.py), run as commands, given a Ctrl+C
# (SIGINT to their process group) 5 to 60 ms after their start, 20 runs each, and 0 to 18 ms after the first
# instruction of Python (the tool's process found running a python program), and of the guard's shell that
# the guarded two (end-at-start-places.py, measuretool-build-against-build.py) run next, 10 runs each: each
# dies of SIGINT (as a shell sees it, status 130), saying nothing, nothing left in its TMPDIR nor running; and
# the program that a guarded one starts (a stand-in that makes a folder in TMPDIR) has every signal at its
# default and none held back, also where end-at-start-places.py was begun with HUP and USR1 ignored.
# measuretool-layout-tables.py given INT, TERM or HUP, to its process alone, while its first import-report's
# exec is held (strace): it ends by the signal and leaves no report running; the report it starts begins with
# every signal at its default and none held back. bench-figures.sh given a Ctrl+C just after the python it
# runs began ends by SIGINT with no word on standard error, as each shell tool's python begins alike; and
# field-menu-time.sh given a Ctrl+C as it writes the collection it keeps between runs leaves no part of it.
# fresh-machine-check.sh refuses a KV_FRESH_GRACE that is no whole number of seconds.
# Then, as root where mounts can be made, fresh-machine-check.sh given TERM or HUP during debootstrap's second
# stage (a stand-in first on PATH that mounts the new root's /proc, /sys and a tmpfs with another inside it,
# and unmounts them in its exit only after a second, or never, or leaves a process holding one busy): the
# check ends by the signal, saying nothing more, once debootstrap's exit has run to its end, and nothing is
# left mounted below the new root. Where a cgroup v1 freezer can hold debootstrap in uninterruptible sleep,
# the check given TERM then ends by it all the same, naming the process that would not end.
# Every wait is for what a process did, under a bound (20 s) that no load reaches.
#   tool_signals_test.sh <tools folder>
set -uo pipefail
# Begun with INT or QUIT ignored (a step started with & in a script, nohup), the tools would keep them ignored:
# the test runs again with both at their defaults.
if [ -z "${KV_TEST_SIGNALS_AT_DEFAULT:-}" ] && [ -n "$(trap -p INT QUIT)" ]; then
  KV_TEST_SIGNALS_AT_DEFAULT=1 exec env --default-signal=INT,QUIT "$BASH" "$0" "$@"
fi
unset KV_TEST_SIGNALS_AT_DEFAULT
tools="$(cd "$1" && pwd)"
work="$(mktemp -d)"
# The mount points below $1, the last mounted first.
mounts_below() {
  awk -v t="$1/" 'index($2 "/", t) == 1 && $2 != substr(t, 1, length(t) - 1) { print $2 }' /proc/self/mounts | tac
}
# The freezer's cgroup of the case that freezes a stand-in, once thawed and empty (a process thawed with a
# SIGKILL pending ends within moments).
cgroup=""
remove_cgroup() {
  local i
  [ -n "$cgroup" ] && [ -d "$cgroup" ] || return 0
  echo THAWED >"$cgroup/freezer.state"
  for ((i = 0; i < 200; i++)); do
    xargs -r kill -KILL <"$cgroup/cgroup.procs" 2>/dev/null
    rmdir "$cgroup" 2>/dev/null && break
    nap 0.01
  done
  cgroup=""
}
cleanup() {
  local p m
  remove_cgroup
  for p in "$work"/*.pid; do
    [ -f "$p" ] && stand_in_runs "$p" && kill -KILL "$(cat "$p")" 2>/dev/null
  done
  # Whatever a failed case left mounted goes before the folder, which would otherwise be emptied through it.
  for m in $(mounts_below "$work"); do umount -l "$m" 2>/dev/null; done
  [ -z "$(mounts_below "$work")" ] && rm -rf "$work"
}
trap cleanup EXIT
. "$(dirname "$0")/shell_checks.sh"
tmpdir="$work/tmp"

# fire <when> <ms> <out> <err> <command...>: starts the command in a process group of its own, sends SIGINT
# to the group (a Ctrl+C) <ms> ms after <when>: "start" (the fork), or once the process has been found running
# each program of a list in turn ("python", or "python,bash": the guard's shell that the Python tool runs
# next; "+python": a process below it runs python), looked for every 0.1 ms; at once where it ends first. Prints how it ended ("signal N", "status N", or
# "hung" where it ran past the bound and was killed; "never running PROGRAM" where it was not found running
# that program within the bound, and killed).
cat >"$work/fire.pl" <<'EOF'
use strict; use warnings; use POSIX ();
use Time::HiRes qw(usleep time);
my ($when, $ms, $out, $err, @command) = @ARGV;
my $pid = fork // die "fork: $!";
if (!$pid) {
  setpgrp(0, 0);
  open(STDIN, '<', '/dev/null') && open(STDOUT, '>', $out) && open(STDERR, '>', $err) or POSIX::_exit(126);
  exec { $command[0] } @command or POSIX::_exit(127);
}
setpgrp($pid, $pid);
my $status;
sub ended {
  $status = $? if !defined $status && waitpid($pid, POSIX::WNOHANG()) == $pid;
  return defined $status;
}
# A process below the command's (its descendant) runs the program: a shell tool's python, in the guard's child.
sub below_runs {
  my ($program) = @_;
  my %parent;
  opendir(my $proc, "/proc") or return 0;
  for my $p (grep { /^[0-9]+$/ } readdir($proc)) {
    open(my $stat, '<', "/proc/$p/stat") or next;
    my $line = <$stat> // next;
    $parent{$p} = $1 if $line =~ /\) \S+ ([0-9]+)/;
  }
  for my $p (keys %parent) {
    next unless (readlink("/proc/$p/exe") // "") =~ m{/\Q$program\E[0-9.]*$};
    my ($q, $steps) = ($parent{$p}, 0);
    $q = $parent{$q} // 0 while $q && $q != $pid && $steps++ < 100;
    return 1 if $q && $q == $pid;
  }
  return 0;
}
sub runs {
  my ($program) = @_;
  return below_runs($1) if $program =~ /^\+(.*)/;
  return (readlink("/proc/$pid/exe") // "") =~ m{/\Q$program\E[0-9.]*$};
}
my $bound = time + 20;
for my $program (grep { $_ ne "start" } split /,/, $when) {
  until (ended() || runs($program)) {
    if (time > $bound) { kill 'KILL', -$pid; waitpid($pid, 0); print "never running $program\n"; exit 0 }
    usleep(100);
  }
}
usleep($ms * 1000) unless ended();
kill 'INT', -$pid;
my $end = time + 20;
until (ended()) {
  if (time > $end) { kill 'KILL', -$pid; waitpid($pid, 0); print "hung\n"; exit 0 }
  usleep(2000);
}
print(($status & 127) ? "signal " . ($status & 127) . "\n" : "status " . ($status >> 8) . "\n");
EOF

# The program that end-at-start-places.py starts: says how its signals stand as it begins, then sleeps on.
# A perl, as neither sh nor bash would do: dash lets every blocked signal through as it starts, and bash
# ignores SIGQUIT.
cat >"$work/places-program" <<'EOF'
#!/usr/bin/perl
use strict; use warnings;
# How this process's signals stood as it began, as "SigBlk: <hex>" and "SigIgn: <hex>" lines (bit n - 1 for
# signal n). perl ignores SIGFPE of itself as it starts: that bit is left out.
sub signals_as_begun {
  open(my $status, '<', "/proc/$$/status") or die "status: $!";
  my $lines = "";
  for (<$status>) {
    my ($key, $value) = /^(SigBlk|SigIgn):\s+([0-9a-f]+)$/ or next;
    $value = sprintf("%016x", hex($value) & ~(1 << 7)) if $key eq "SigIgn";
    $lines .= "$key: $value\n";
  }
  return $lines;
}
my $dir = $ENV{KV_STANDIN_DIR};
my $signals = signals_as_begun();
open(my $pid, '>', "$dir/program.pid") or die "program.pid: $!";
print $pid "$$\n";
close($pid) or die "program.pid: $!";
open(my $out, '>', "$dir/program.signals.part") or die "program.signals: $!";
print $out $signals;
close($out) or die "program.signals: $!";
rename("$dir/program.signals.part", "$dir/program.signals") or die "program.signals: $!";
# A folder in TMPDIR, as a test binary makes one: the run's own TMPDIR goes with it.
mkdir("$ENV{TMPDIR}/program.$$") if defined $ENV{TMPDIR};
exec 'sleep', '600';
EOF
chmod +x "$work/places-program"
# The fonts' folder that afm2csv.py reads: its first file a fifo that nothing writes, so that the tool waits
# there until the signal comes.
mkdir -p "$work/afm"
mkfifo "$work/afm/NimbusMonoPS-Regular.afm"

if ! command -v python3 >/dev/null; then
  printf '  %-60s skipped: no python3 here\n' "the Python tools"
else
  # measuretool-build-against-build.py runs the program as both builds' test binary.
  for tool in end-at-start-places.py measuretool-layout-tables.py measuretool-build-against-build.py afm2csv.py; do
    whens=(start python)
    case "$tool" in
      end-at-start-places.py) args=("$work/places-program" :0 6 2 60000) whens+=(python,bash) ;;
      measuretool-layout-tables.py) args=("$work/mt-out") ;;
      measuretool-build-against-build.py)
        args=("$work/mt-out" --build "a=$work/places-program" --build "b=$work/places-program") whens+=(python,bash) ;;
      afm2csv.py) args=("$work/afm") ;;
    esac
    for when in "${whens[@]}"; do
      case "$when" in
        start) runs=20 case="$tool: Ctrl+C 5-60 ms after its start" ;;
        python) runs=10 case="$tool: Ctrl+C 0-18 ms after Python began" ;;
        *) runs=10 case="$tool: Ctrl+C 0-18 ms after its guard's shell began" ;;
      esac
      now_us
      t0="$now"
      for ((i = 0; i < runs; i++)); do
        if [ "$when" = start ]; then
          ms=$(awk -v i="$i" 'BEGIN { printf "%.2f", 5 + 55 * i / 19 }')
        else
          ms=$((2 * i))
        fi
        rm -rf "$work"/*.pid "$work/mt-out" "$tmpdir"
        mkdir -p "$tmpdir"
        ended_as="$(KV_STANDIN_DIR="$work" TMPDIR="$tmpdir" perl "$work/fire.pl" "$when" "$ms" "$work/out" "$work/err" \
          "$tools/$tool" "${args[@]}")"
        # A traceback is told by its first line and its last (the exception), not whole.
        [ "$ended_as" = "signal 2" ] && [ ! -s "$work/out" ] && [ ! -s "$work/err" ] ||
          fail "at $ms ms it ended by $ended_as (SIGINT is signal 2), saying: $(head -n 1 "$work/out")" \
            "$(head -n 1 "$work/err") ... $(tail -n 1 "$work/err")"
        stand_ins_ended
        tmpdir_empty
        # What held this run to the bound would hold each after it.
        case "$ended_as" in hung | never*) break ;; esac
      done
      now_us
      printf '  %-60s %6.2f s\n' "$case" "$(awk -v t="$((now - t0))" 'BEGIN { print t / 1e6 }')"
    done
  done
  rm -rf "$work/mt-out"

  # measuretool-layout-tables.py given INT, TERM or HUP, to its process alone, while it starts its first
  # import-report (a stand-in that sleeps on): the report's process is held 1 s at its exec (strace, which
  # runs the tool, holds that one exec at its entry) and the signal comes then, once the tool's process has
  # forked it. The tool ends by the signal, with the report: strace, which follows every process the tool
  # made, ends only once none is left; a report that runs once the tool has ended is said and killed.
  # With KV_STANDIN_SIGNALS set, the stand-in says how its signals stand as it begins, and fails.
  cat >"$work/report-standin" <<'EOF'
#!/usr/bin/perl
use strict; use warnings;
# How this process's signals stood as it began, as "SigBlk: <hex>" and "SigIgn: <hex>" lines (bit n - 1 for
# signal n). perl ignores SIGFPE of itself as it starts: that bit is left out.
sub signals_as_begun {
  open(my $status, '<', "/proc/$$/status") or die "status: $!";
  my $lines = "";
  for (<$status>) {
    my ($key, $value) = /^(SigBlk|SigIgn):\s+([0-9a-f]+)$/ or next;
    $value = sprintf("%016x", hex($value) & ~(1 << 7)) if $key eq "SigIgn";
    $lines .= "$key: $value\n";
  }
  return $lines;
}
my $dir = $ENV{KV_STANDIN_DIR};
if ($ENV{KV_STANDIN_SIGNALS}) {
  my $signals = signals_as_begun();
  open(my $out, '>', "$dir/report.signals") or die "report.signals: $!";
  print $out $signals;
  close($out) or die "report.signals: $!";
  exit 3;
}
open(my $pid, '>', "$dir/report.pid") or die "report.pid: $!";
print $pid "$$\n";
close($pid) or die "report.pid: $!";
exec 'sleep', '600';
EOF
  chmod +x "$work/report-standin"
  # The report begins with every signal at its default and none held back, though the tool holds INT, TERM
  # and HUP as it starts it: the stand-in's failure ends the tool.
  case="measuretool-layout-tables.py's import-report as it begins"
  rm -rf "$work/mt-out" "$work/report.signals"
  KV_STANDIN_DIR="$work" KV_STANDIN_SIGNALS=1 "$tools/measuretool-layout-tables.py" "$work/mt-out" \
    --build "stand-in=$work/report-standin" </dev/null >/dev/null 2>&1
  signals="$(cat "$work/report.signals" 2>/dev/null)"
  [ "$signals" = $'SigBlk: 0000000000000000\nSigIgn: 0000000000000000' ] ||
    fail "the report began with signals held back or ignored (bit n - 1 for signal n): $signals"
  if ! command -v strace >/dev/null; then
    printf '  %-60s skipped: no strace here (Debian package strace)\n' "measuretool-layout-tables.py at its report's exec"
  elif ! strace -f --seccomp-bpf -qq -o /dev/null -e trace=execve true 2>/dev/null; then
    printf '  %-60s skipped: strace cannot trace here\n' "measuretool-layout-tables.py at its report's exec"
  else
    for signal in INT TERM HUP; do
      case="measuretool-layout-tables.py given $signal at its report's exec"
      rm -rf "$work"/*.pid "$work/mt-out" "$tmpdir"
      mkdir -p "$tmpdir"
      set -m
      KV_STANDIN_DIR="$work" TMPDIR="$tmpdir" strace -f --seccomp-bpf -qq -o /dev/null -e signal=none \
        -P "$work/report-standin" -e trace=execve -e inject=execve:delay_enter=1000000 \
        "$tools/measuretool-layout-tables.py" "$work/mt-out" --build "stand-in=$work/report-standin" \
        </dev/null >"$work/out" 2>"$work/err" &
      tracer=$!
      set +m
      tool="" sent="" held="" left=""
      report_step() {
        local child=""
        # The list of a process's children ends in no newline.
        if [ -z "$tool" ]; then
          read -r tool _ 2>/dev/null <"/proc/$tracer/task/$tracer/children"
          # Python's once env and the python3 found on PATH have run in it, which may start programs of their own.
          [[ "$(readlink "/proc/$tool/exe" 2>/dev/null)" =~ /python[0-9.]*$ ]] || tool=""
        elif [ -z "$sent" ]; then
          read -r child _ 2>/dev/null <"/proc/$tool/task/$tool/children"
          [ -n "$child" ] || return 0
          kill -s "$signal" "$tool"
          sent=1
          # Still Python's: the signal came before the report's program ran in it.
          [[ "$(readlink "/proc/$child/exe" 2>/dev/null)" =~ /python[0-9.]*$ ]] && held=1
        elif [ -z "$left" ] && ended "$tool" && stand_in_runs "$work/report.pid"; then
          left=1
          kill -KILL "$(cat "$work/report.pid")"
        fi
      }
      await_turn_s=0.005 await_bounded "$tracer" "strace and the tool" report_step
      printf '  %-60s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
      [ -n "$sent" ] || fail "it started no report (status $status): $(cat "$work/err")"
      [ -z "$sent" ] || [ -n "$held" ] || fail "the report's program ran before the signal came: no hold"
      [ -z "$left" ] || fail "the tool ended, its import-report left running"
      # strace ends as the tool did, by its signal.
      [ "$status" = $((128 + $(kill -l "$signal"))) ] || fail "it ended with status $status: $(cat "$work/err")"
      [ ! -s "$work/err" ] || fail "it said: $(head -n 1 "$work/err") ... $(tail -n 1 "$work/err")"
      stand_ins_ended
      tmpdir_empty
    done
    rm -rf "$work/mt-out"
  fi

  # The program's signals as it begins, read from /proc; then TERM to the tool ends it and what it started.
  # measuretool-build-against-build.py keeps a signal that its caller ignores ignored in what it runs, as every
  # guarded tool does: only begun as from a shell.
  for tool_begun in "end-at-start-places.py:as from a shell" "end-at-start-places.py:with HUP and USR1 ignored" \
    "measuretool-build-against-build.py:as from a shell"; do
    tool="${tool_begun%%:*}" begun="${tool_begun#*:}"
    case="$tool's program, the tool begun $begun"
    args=("$work/places-program" :0 1 1 0)
    [ "$tool" = end-at-start-places.py ] ||
      args=("$work/mt-out" --build "a=$work/places-program" --build "b=$work/places-program")
    rm -rf "$work"/*.pid "$work"/program.signals* "$work/mt-out" "$tmpdir"
    mkdir -p "$tmpdir"
    ignore=()
    [ "$begun" = "as from a shell" ] || ignore=("--ignore-signal=HUP,USR1")
    set -m
    KV_STANDIN_DIR="$work" TMPDIR="$tmpdir" env "${ignore[@]}" "$tools/$tool" "${args[@]}" \
      </dev/null >"$work/out" 2>"$work/err" &
    guarded=$!
    set +m
    sent=""
    program_step() {
      [ -z "$sent" ] && [ -e "$work/program.signals" ] || return 0
      kill -TERM "$guarded"
      sent=1
    }
    await_bounded "$guarded" "the tool" program_step
    printf '  %-60s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
    [ -n "$sent" ] || fail "the program did not start (status $status): $(cat "$work/out" "$work/err")"
    signals="$(cat "$work/program.signals" 2>/dev/null)"
    [ "$signals" = $'SigBlk: 0000000000000000\nSigIgn: 0000000000000000' ] ||
      fail "the program began with signals held back or ignored (bit n - 1 for signal n): $signals"
    [ "$status" = 143 ] || fail "the tool ended with status $status, not 143: $(cat "$work/out" "$work/err")"
    [ ! -s "$work/out" ] && [ ! -s "$work/err" ] || fail "it said: $(cat "$work/out" "$work/err")"
    stand_ins_ended
    tmpdir_empty
  done
fi

# bench-figures.sh given a Ctrl+C 0 to 18 ms after the python that sums up a benchmark's report began (a
# stand-in build whose one benchmark writes a large report): it ends by SIGINT, saying nothing on standard
# error, nothing left running nor in TMPDIR. Each shell tool's python begins as this one does.
case="bench-figures.sh: Ctrl+C 0-18 ms after its python began"
mkdir -p "$work/bench-build/bench"
perl -e 'print "{\"benchmarks\": [", join(",", map { "{\"name\": \"BM_$_\", \"run_name\": \"BM_$_\", \"run_type\": \"iteration\", \"real_time\": 1.5, \"time_unit\": \"ms\", \"items\": $_}" } 1 .. 40000), "]}\n"' \
  >"$work/bench-report.json"
cat >"$work/bench-build/bench/bench_stand_in" <<'EOF'
#!/bin/sh
echo $$ >"$KV_STANDIN_DIR/bench.pid"
cp "$KV_STANDIN_DIR/bench-report.json" "${1#--benchmark_out=}"
EOF
chmod +x "$work/bench-build/bench/bench_stand_in"
if ! command -v python3 >/dev/null; then
  printf '  %-60s skipped: no python3 here\n' "$case"
else
  now_us
  t0="$now"
  for ((i = 0; i < 10; i++)); do
    ms=$((2 * i))
    rm -rf "$work"/*.pid "$work/bench-out" "$tmpdir"
    mkdir -p "$tmpdir"
    ended_as="$(KV_STANDIN_DIR="$work" TMPDIR="$tmpdir" perl "$work/fire.pl" +python "$ms" "$work/out" "$work/err" \
      "$tools/bench-figures.sh" -s -b "$work/bench-build" -o "$work/bench-out")"
    [ "$ended_as" = "signal 2" ] && [ ! -s "$work/err" ] ||
      fail "at $ms ms it ended by $ended_as (SIGINT is signal 2), saying: $(head -n 1 "$work/err") ... $(tail -n 1 "$work/err")"
    stand_ins_ended
    tmpdir_empty
    case "$ended_as" in hung | never*) break ;; esac
  done
  now_us
  printf '  %-60s %6.2f s\n' "$case" "$(awk -v t="$((now - t0))" 'BEGIN { print t / 1e6 }')"
  rm -rf "$work/bench-out"
fi

# field-menu-time.sh given a Ctrl+C as it writes the collection that it keeps in /tmp between runs (a stand-in
# build, whose generator writes a part and sleeps on): it ends by SIGINT, the half-written file gone. The X
# programs it looks for are stand-ins that it never reaches.
case="field-menu-time.sh given a Ctrl+C as it writes its collection"
mkdir -p "$work/fmt-bin" "$work/fmt-build/src/app" "$work/fmt-build/bench" "$work/fmt-build/tools"
for f in fmt-bin/Xvfb fmt-bin/xdotool fmt-bin/xclip fmt-build/src/app/Kelvandrite fmt-build/bench/bench_field_menus \
  fmt-build/tools/popup-time; do
  printf '#!/bin/sh\nexit 1\n' >"$work/$f"
done
cat >"$work/fmt-build/bench/write_bench_collection" <<'EOF'
#!/bin/sh
echo $$ >"$KV_STANDIN_DIR/generator.pid"
printf 'half' >"$2"
exec sleep 600
EOF
chmod +x "$work"/fmt-bin/* "$work"/fmt-build/*/* "$work/fmt-build/src/app/Kelvandrite"
# A number of specimens of this run's own, so that no collection of another run is touched.
count="9$$"
kept="/tmp/kv-time-window-$count.kelvandrite"
rm -rf "$work"/*.pid "$kept" "$kept.part" "$tmpdir"
mkdir -p "$tmpdir"
set -m
PATH="$work/fmt-bin:$PATH" KV_STANDIN_DIR="$work" TMPDIR="$tmpdir" \
  "$tools/field-menu-time.sh" -n "$count" -b "$work/fmt-build" </dev/null >"$work/out" 2>"$work/err" &
guarded=$!
set +m
sent=""
writing_step() {
  [ -z "$sent" ] && [ -s "$kept.part" ] || return 0
  kill -INT -- "-$guarded"
  sent=1
}
await_bounded "$guarded" "the tool" writing_step
printf '  %-60s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
[ -n "$sent" ] || fail "it wrote no collection (status $status): $(cat "$work/out" "$work/err")"
[ "$status" = 130 ] || fail "it ended with status $status: $(cat "$work/out" "$work/err")"
[ ! -e "$kept.part" ] || fail "it left $kept.part"
[ "$(cat "$work/out")" = "Writing $count specimens to $kept" ] && [ ! -s "$work/err" ] ||
  fail "it said: $(cat "$work/out" "$work/err")"
stand_ins_ended
tmpdir_empty
rm -f "$kept" "$kept.part"

# fresh-machine-check.sh's debootstrap, as its second stage stands: the new root's /proc and /sys mounted, and
# a tmpfs with another inside it (deeper, mounted after it). Its exit unmounts them (as debootstrap's does,
# each after a chroot's readlink) a second after a signal ended it (KV_STANDIN_EXIT=slow), or never (none: an
# exit cut short before it came to them; busy: and a process of the step, left behind and deaf to TERM and HUP,
# holds the tmpfs busy, its folder there, so that only a detach (umount -l) takes it away at the check's end).
# It says when the mounts stand, and when its exit has unmounted them.
mkdir -p "$work/fresh-bin" "$work/debootstrap/scripts"
: >"$work/debootstrap/scripts/bookworm"
cat >"$work/fresh-bin/debootstrap" <<'EOF'
#!/bin/sh
target="$2"
echo $$ >"$KV_STANDIN_DIR/debootstrap.pid"
if [ "$KV_STANDIN_EXIT" = slow ]; then
  leave() {
    sleep 1
    umount "$target/run/lock" "$target/run" "$target/sys" "$target/proc" && : >"$KV_STANDIN_DIR/unmounted"
  }
  trap leave 0
fi
trap "exit 129" HUP
trap "exit 130" INT
trap "exit 143" TERM
mkdir -p "$target/proc" "$target/sys" "$target/run"
mount -t proc proc "$target/proc"
mount -t sysfs sysfs "$target/sys"
mount -t tmpfs kv-run "$target/run"
mkdir "$target/run/lock"
mount -t tmpfs kv-lock "$target/run/lock"
if [ "$KV_STANDIN_EXIT" = busy ]; then
  # Deaf to the signal, which the guard gives on to the check's group: the guard's SIGKILL ends it, 3 s after
  # the check.
  (trap '' TERM HUP && cd "$target/run" && exec sleep 600) &
  echo $! >"$KV_STANDIN_DIR/holder.pid"
fi
: >"$KV_STANDIN_DIR/second-stage"
sleep 600 &
wait
EOF
chmod +x "$work/fresh-bin/debootstrap"
# The check's work folder goes before each case, once whatever a failed case left mounted there has gone:
# emptying it through a mount would reach into this machine's /proc and /sys.
clear_fresh() {
  local m
  for m in $(mounts_below "$work/fresh"); do umount -l "$m" 2>/dev/null; done
  [ -n "$(mounts_below "$work/fresh")" ] || rm -rf "$work/fresh"
}

# A grace that is no whole number of seconds is refused, naming its variable, before anything is made. The
# check runs with the stand-ins, as every case here: one that went on would be ended at its second stage.
case="fresh-machine-check.sh given KV_FRESH_GRACE=1.5"
rm -rf "$work"/*.pid "$work/second-stage" "$tmpdir"
clear_fresh
mkdir -p "$tmpdir"
set -m
PATH="$work/fresh-bin:$PATH" DEBOOTSTRAP_DIR="$work/debootstrap" KV_DEBIAN_MIRROR=http://stand-in.invalid/debian \
  KV_STANDIN_DIR="$work" KV_STANDIN_EXIT=none KV_FRESH_GRACE=1.5 TMPDIR="$tmpdir" \
  "$tools/fresh-machine-check.sh" bookworm "$work/fresh" </dev/null >"$work/out" 2>"$work/err" &
guarded=$!
set +m
went_on=""
refusal_step() {
  [ -z "$went_on" ] && [ -e "$work/second-stage" ] || return 0
  kill -TERM "$guarded"
  went_on=1
}
await_bounded "$guarded" "the check" refusal_step
[ "$status" = 2 ] && [ -z "$went_on" ] && [ ! -s "$work/out" ] &&
  [ "$(cat "$work/err")" = 'KV_FRESH_GRACE must be a whole number of seconds, not "1.5".' ] ||
  fail "it ended with status $status, saying: $(cat "$work/out" "$work/err")"
[ ! -e "$work/fresh" ] || fail "it made its work folder"
left="$(mounts_below "$work/fresh/root")"
[ -z "$left" ] || fail "left mounted below the new root: $left"
stand_ins_ended
tmpdir_empty

mkdir -p "$work/probe"
if [ "$(id -u)" != 0 ]; then
  printf '  %-60s skipped: it runs as root only\n' "fresh-machine-check.sh"
elif ! mount -t tmpfs kv-probe "$work/probe" 2>/dev/null || ! umount "$work/probe"; then
  printf '  %-60s skipped: no file system can be mounted here\n' "fresh-machine-check.sh"
else
  for leaving in slow none busy; do
    for signal in TERM HUP; do
      case="fresh-machine-check.sh given $signal in the second stage (its exit: $leaving)"
      rm -rf "$work"/*.pid "$work/second-stage" "$work/unmounted" "$tmpdir"
      clear_fresh
      mkdir -p "$tmpdir"
      set -m
      PATH="$work/fresh-bin:$PATH" DEBOOTSTRAP_DIR="$work/debootstrap" KV_DEBIAN_MIRROR=http://stand-in.invalid/debian \
        KV_STANDIN_DIR="$work" KV_STANDIN_EXIT="$leaving" TMPDIR="$tmpdir" \
        "$tools/fresh-machine-check.sh" bookworm "$work/fresh" </dev/null >"$work/out" 2>"$work/err" &
      guarded=$!
      set +m
      sent=""
      fresh_step() {
        [ -z "$sent" ] && [ -e "$work/second-stage" ] || return 0
        kill -s "$signal" "$guarded"
        sent=1
      }
      await_bounded "$guarded" "the check" fresh_step
      printf '  %-60s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
      [ -n "$sent" ] || fail "the second stage did not begin (status $status): $(cat "$work/out" "$work/err")"
      [ "$status" = $((128 + $(kill -l "$signal"))) ] || fail "it ended with status $status: $(cat "$work/out" "$work/err")"
      left="$(mounts_below "$work/fresh/root")"
      [ -z "$left" ] || fail "left mounted below the new root: $left"
      [ "$leaving" != slow ] || [ -e "$work/unmounted" ] || fail "debootstrap's exit was cut short"
      [ "$(cat "$work/out")" = "Debian bookworm from http://stand-in.invalid/debian into $work/fresh/root"$'\n'"== debootstrap" ] &&
        [ ! -s "$work/err" ] || fail "it said: $(cat "$work/out" "$work/err")"
      stand_ins_ended
      tmpdir_empty
      for m in $left; do umount -l "$m" 2>/dev/null; done
    done
  done

  # A step's command that no signal ends: debootstrap's stand-in frozen once its second stage stands (the
  # cgroup v1 freezer holds a process in uninterruptible sleep, as a wedged disk or network file system does,
  # SIGKILL too, until it is thawed), then TERM to the check, its grace 1 s (KV_FRESH_GRACE). The check's
  # shell names the process and ends while it is still frozen, nothing left mounted below the new root;
  # thawed then, the process ends at its SIGKILL, and the tool by TERM.
  case="fresh-machine-check.sh given TERM, debootstrap in uninterruptible sleep"
  freezer="$(awk '$3 == "cgroup" && $4 ~ /(^|,)freezer(,|$)/ { print $2; exit }' /proc/self/mounts)"
  if [ -z "$freezer" ] || ! mkdir "$freezer/kv-tool-signals.$$" 2>/dev/null; then
    printf '  %-60s skipped: no cgroup v1 freezer here\n' "$case"
  else
    cgroup="$freezer/kv-tool-signals.$$"
    rm -rf "$work"/*.pid "$work/second-stage" "$work/unmounted" "$tmpdir"
    clear_fresh
    mkdir -p "$tmpdir"
    set -m
    PATH="$work/fresh-bin:$PATH" DEBOOTSTRAP_DIR="$work/debootstrap" KV_DEBIAN_MIRROR=http://stand-in.invalid/debian \
      KV_STANDIN_DIR="$work" KV_STANDIN_EXIT=none KV_FRESH_GRACE=1 TMPDIR="$tmpdir" \
      "$tools/fresh-machine-check.sh" bookworm "$work/fresh" </dev/null >"$work/out" 2>"$work/err" &
    guarded=$!
    set +m
    frozen="" sent="" shell="" thawed=""
    frozen_step() {
      if [ -z "$frozen" ]; then
        [ -e "$work/second-stage" ] || return 0
        cat "$work/debootstrap.pid" >"$cgroup/cgroup.procs" && echo FROZEN >"$cgroup/freezer.state"
        frozen=1
      elif [ -z "$sent" ]; then
        [ "$(cat "$cgroup/freezer.state")" = FROZEN ] || return 0
        # The check's shell: the guard's child.
        read -r shell _ <"/proc/$guarded/task/$guarded/children"
        kill -TERM "$guarded"
        sent=1
      elif [ -z "$thawed" ] && ended "$shell" && [ -s "$work/err" ]; then
        echo THAWED >"$cgroup/freezer.state"
        thawed=1
      fi
    }
    await_bounded "$guarded" "the check" frozen_step
    printf '  %-60s %6.2f s\n' "$case" "$(awk -v t="$took" 'BEGIN { print t / 1e6 }')"
    echo THAWED >"$cgroup/freezer.state"
    [ -n "$sent" ] || fail "the second stage did not begin, or was not frozen (status $status): $(cat "$work/out" "$work/err")"
    [ -z "$sent" ] || [ -n "$thawed" ] || fail "the check did not end while debootstrap could not: $(cat "$work/err")"
    [ "$status" = 143 ] || fail "it ended with status $status: $(cat "$work/out" "$work/err")"
    said="The step's process $(cat "$work/debootstrap.pid") (state D) did not end 1 s after its SIGKILL; the check ends"
    said+=" without it: /bin/sh $work/fresh-bin/debootstrap bookworm $work/fresh/root http://stand-in.invalid/debian"
    [ "$(cat "$work/err")" = "$said" ] || fail "it said \"$(cat "$work/err")\", not \"$said\""
    left="$(mounts_below "$work/fresh/root")"
    [ -z "$left" ] || fail "left mounted below the new root: $left"
    [ "$(cat "$work/out")" = "Debian bookworm from http://stand-in.invalid/debian into $work/fresh/root"$'\n'"== debootstrap" ] ||
      fail "it said: $(cat "$work/out")"
    stand_ins_ended
    tmpdir_empty
    for m in $left; do umount -l "$m" 2>/dev/null; done
    remove_cgroup
  fi
fi

if ((failures > 0)); then
  echo "$failures check(s) of the tools under signals failed" >&2
  exit 1
fi
echo "the Python tools and fresh-machine-check.sh under signals: every check passed"
