#!/usr/bin/env bash
# Proves the README's two set-up commands on a Debian system that was installed a moment ago: makes a new
# root of the Debian release asked for with debootstrap, clones the committed project into it, runs
# scripts/test there, then scripts/run under a virtual X server, and saves a picture of the screen once the
# program is up. Each step's time is printed and kept in the log. Run it as root on a Debian machine before a
# release; CI does not.
#
#   tools/fresh-machine-check.sh [bookworm|trixie] [work folder]
#
# The release is Debian 12 (bookworm, the default) or Debian 13 (trixie). The work folder is emptied first;
# by default it is /var/tmp/kv-fresh for bookworm and /var/tmp/kv-fresh-<release> for another release.
#
# KV_DEBIAN_MIRROR names the mirror (default: the first one this machine's apt sources name).
# The root is made by this machine's debootstrap and archive keyring: bookworm's know trixie and its keys.
# DEBOOTSTRAP_DIR names debootstrap's folder of release scripts, as debootstrap itself takes it.
# KV_JOBS limits the build and test jobs inside the new root, as it does for scripts/test.
# KV_FRESH_GRACE: the seconds a step's command has to end once a signal has ended the check, and again after
# its SIGKILL, before the check ends without it, naming it (default 10).
# Results: <work folder>/log/*.log, <work folder>/start-window.png (or .xwd without ImageMagick).
set -euo pipefail
# The check as a child of this process, which ends whatever it leaves running and removes its temporary files
# however it ends (scripts/window-system.sh); its own exit unmounts whatever stands below the new root. The
# guard stands before anything runs: this script's folder is found without a command, as a signal that comes
# while the shell waits for one can be passed over.
here="${0%/*}"
[ "$here" != "$0" ] || here=.
. "$here/../scripts/window-system.sh"
kv_window_system_guard "$@"
project="$(cd "$here/.." && pwd)"
release=bookworm
case "${1:-}" in
  bookworm | trixie) release="$1"; shift ;;
  -*) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 2 ;;
esac
if [ "$release" = bookworm ]; then
  work="${1:-/var/tmp/kv-fresh}"
else
  work="${1:-/var/tmp/kv-fresh-$release}"
fi
work="$(realpath -m "$work")"
target="$work/root"

fresh_grace="${KV_FRESH_GRACE:-10}"
[[ "$fresh_grace" =~ ^[0-9]{1,6}$ ]] ||
  { echo "KV_FRESH_GRACE must be a whole number of seconds, not \"$fresh_grace\"." >&2; exit 2; }
fresh_grace=$((10#$fresh_grace))
[ "$(id -u)" -eq 0 ] || { echo "Run as root: debootstrap and chroot need it." >&2; exit 2; }

mirror="${KV_DEBIAN_MIRROR:-}"
if [ -z "$mirror" ] && [ -f /etc/apt/sources.list.d/debian.sources ]; then
  mirror="$(awk '/^URIs:/ { print $2; exit }' /etc/apt/sources.list.d/debian.sources)"
fi
if [ -z "$mirror" ] && [ -f /etc/apt/sources.list ]; then
  mirror="$(awk '$1 == "deb" { print $2; exit }' /etc/apt/sources.list)"
fi
[ -n "$mirror" ] || { echo "No Debian mirror found: set KV_DEBIAN_MIRROR." >&2; exit 2; }

# The mount points below the new root into the array below, deepest first, and of one depth the one mounted
# last first (it may stand on another there). /proc/self/mountinfo writes a space, tab, newline or backslash
# in a path as a backslash and three octal digits.
mounted_below() {
  local mp depth deepest=0 i s all=()
  below=()
  while read -r _ _ _ _ mp _; do
    mp="${mp//\\040/ }" mp="${mp//\\011/$'\t'}" mp="${mp//\\012/$'\n'}" mp="${mp//\\134/\\}"
    [[ "$mp" == "$target"/* ]] || continue
    all+=("$mp")
    s="${mp//[!\/]/}"
    ((${#s} <= deepest)) || deepest=${#s}
  done </proc/self/mountinfo
  for ((depth = deepest; depth > 0; depth--)); do
    for ((i = ${#all[@]} - 1; i >= 0; i--)); do
      s="${all[i]//[!\/]/}"
      ((${#s} != depth)) || below+=("${all[i]}")
    done
  done
  return 0
}

# Unmounts whatever stands below the new root, whoever mounted it, deepest first, as long as each round
# unmounts one more; what is still busy then is detached (umount -l), the last resort. Fails where anything
# is left, in below.
unmount_below() {
  local m left=-1
  mounted_below
  while ((${#below[@]} > 0 && ${#below[@]} != left)); do
    left=${#below[@]}
    for m in "${below[@]}"; do umount "$m" 2>/dev/null || true; done
    mounted_below
  done
  for m in "${below[@]}"; do umount -l "$m" 2>/dev/null || true; done
  mounted_below
  ((${#below[@]} == 0))
}

# This shell's children that run (not merely ended unreaped), into children: the step's command, where a
# signal ended the shell while it waited for it.
children_running() {
  local p
  children=()
  for p in /proc/[0-9]*; do
    p="${p#/proc/}"
    kv_window_system_stat "$p" && [ "${kv_window_system_stat[1]}" = "$BASHPID" ] &&
      [ "${kv_window_system_stat[0]}" != Z ] && children+=("$p")
  done
  return 0
}

# The check's end, however it comes. TERM and HUP end the shell at once, while the step's command
# (debootstrap, which mounts the new root's /proc and /sys in its second stage) still runs its own exit, and
# the guard sends the group a second SIGTERM as soon as the shell has gone: that would cut the command's
# unmounting short. So the end waits for the command first (SIGKILL after fresh_grace s; what the command
# leaves behind is the guard's to end), and nothing, neither a signal nor the guard's second one, cuts it
# short: INT, TERM and HUP are ignored here and in what it runs, and the shell ends by the signal that began
# the end once it is done. A command still there fresh_grace s after its SIGKILL cannot end (a process in
# uninterruptible sleep, on a wedged disk or network file system, takes no signal until the kernel lets it
# go): it is named, and the end goes on without it. Then nothing is left mounted below the new root, whoever
# mounted it. Bash's word for a command that the SIGKILL ended ("Killed"), which it may say at any moment once
# it has reaped it, goes nowhere.
told=""
end_check() {
  local end p said killed="" command state
  trap '' INT TERM HUP
  exec {said}>&2 2>/dev/null
  kv_window_system_clock
  end=$((kv_window_system_now + fresh_grace * 1000000))
  children_running
  while ((${#children[@]} > 0)); do
    kv_window_system_clock
    if ((kv_window_system_now >= end)) && [ -n "$killed" ]; then
      for p in "${children[@]}"; do
        command="$(tr '\0' ' ' <"/proc/$p/cmdline")" || true
        state=gone
        ! kv_window_system_stat "$p" || state="${kv_window_system_stat[0]}"
        echo "The step's process $p (state $state) did not end $fresh_grace s after its SIGKILL; the check ends without it: ${command% }" >&"$said"
      done
      break
    elif ((kv_window_system_now >= end)); then
      for p in "${children[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
      killed=1
      end=$((kv_window_system_now + fresh_grace * 1000000))
    fi
    sleep 0.02
    children_running
  done
  if ! unmount_below && [ -z "$told" ]; then
    echo "Still mounted inside $target:" >&"$said"
    printf '%s\n' "${below[@]}" >&"$said"
  fi
}
trap end_check EXIT

# Leftovers of an earlier run may still be mounted inside the old root; the folder is emptied only when
# nothing is, as emptying it would otherwise reach into this machine's own /dev.
if [ -d "$target" ] && ! unmount_below; then
  echo "Still mounted inside $target, which is left as it is:" >&2
  printf '%s\n' "${below[@]}" >&2
  told=1
  exit 2
fi
rm -rf "$work"
mkdir -p "$work/log"

# step <name> <command...>: runs the command, logs it, prints its time; a failure ends the check. A Ctrl+C
# meanwhile (the guard gives the INT on to the command too, which may answer it with a status of its own, as
# debootstrap does, and bash then goes on) is no failure of the step: once the command has ended, the check
# ends by SIGINT, saying nothing more. TERM and HUP end the shell at once, as they do anywhere in the check;
# its exit waits for the command's own, then unmounts what is mounted (end_check).
step() {
  local name="$1" rc=0 interrupted=""
  shift
  local start=$SECONDS
  echo "== $name"
  trap 'interrupted=1' INT
  "$@" >"$work/log/$name.log" 2>&1 || rc=$?
  trap - INT
  [ -z "$interrupted" ] || kill -s INT "$BASHPID"
  if ((rc == 0)); then
    echo "== $name took $((SECONDS - start)) s"
  else
    echo "== $name FAILED (exit $rc) after $((SECONDS - start)) s; last lines of $work/log/$name.log:"
    tail -n 40 "$work/log/$name.log"
    exit "$rc"
  fi
}

install_debootstrap() { apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q debootstrap; }
command -v debootstrap >/dev/null || step install-debootstrap install_debootstrap
[ -e "${DEBOOTSTRAP_DIR:-/usr/share/debootstrap}/scripts/$release" ] || {
  echo "This machine's debootstrap does not know $release: a newer debootstrap is needed." >&2
  exit 2
}
echo "Debian $release from $mirror into $target"
step debootstrap debootstrap "$release" "$target" "$mirror"

# What a new user has done by now: cloned the project. The clone takes the committed state only.
step clone git clone -q "$project" "$target/root/kelvandrite"

for m in proc sys dev dev/pts dev/shm; do
  mkdir -p "$target/$m"
  case "$m" in
    proc) mount -t proc proc "$target/proc" ;;
    sys) mount -t sysfs sysfs "$target/sys" ;;
    *) mount --bind "/$m" "$target/$m" ;;
  esac
done
cp -L /etc/resolv.conf "$target/etc/resolv.conf" 2>/dev/null || true

in_root() { # a login-like clean environment inside the new root
  chroot "$target" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 KV_JOBS="${KV_JOBS:-}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin bash -c "$1"
}

step scripts-test in_root 'cd /root/kelvandrite && scripts/test'

# scripts/run builds and starts the program on a virtual screen of its own; the picture is taken once the
# window is drawn, and only that program is ended (tools/start-window-picture.sh).
run_program() {
  in_root 'cd /root/kelvandrite && tools/start-window-picture.sh /tmp/start-window.xwd /tmp/scripts-run.log'
}
step scripts-run run_program
cp "$target/tmp/scripts-run.log" "$work/log/scripts-run-output.log" 2>/dev/null || true

if command -v convert >/dev/null && convert "xwd:$target/tmp/start-window.xwd" "$work/start-window.png" 2>/dev/null; then
  echo "Screen saved as $work/start-window.png"
else
  cp "$target/tmp/start-window.xwd" "$work/start-window.xwd"
  echo "Screen saved as $work/start-window.xwd"
fi
grep -h "^== .* took" "$work/log/scripts-test.log" || true
