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
#   kv_window_system_stop    ends both, whatever state they are in, and only the two processes started here:
#                            each is signalled only while it is still the process that the start made (its
#                            birth, field 22 of /proc/PID/stat, and its parent as recorded then), as a number
#                            freed by a server that ended may be another's by now; one found ended already
#                            is said on standard error (but in the exit, where what ended the run has been
#                            said, or a Ctrl+C ended the servers too) and named in kv_window_system_gone. One still there kv_window_system_grace
#                            (3 s) after its SIGTERM is killed; the folder goes and DISPLAY gets back its
#                            value from before the start, whatever signals come meanwhile (INT, TERM or HUP
#                            is given again once it is done); the caller's traps are held in the shell, not
#                            in a file, so that a full disk keeps them too, listed through a fifo of this
#                            stop's own, so that no other shell's list mixes with them; where the list does
#                            not come whole, they are left standing as they are, and that is said. Until the
#                            signals are held, it runs no command in the foreground, where bash would take a
#                            Ctrl+C for the command's: a signal then meets the caller's own handling (its
#                            default ends the script through kv_window_system_on_exit, whose stop does this)
#   kv_window_system_on_exit [COMMAND [ARG...]]
#                            the way to end a script that starts the window system: at its exit, however it
#                            comes (its end, exit, INT, TERM or HUP, whose default ends the shell through
#                            its exit), COMMAND runs to its end, then the stop; signals that come meanwhile
#                            wait until both are done. A run ended by a signal (or given one while it ended)
#                            ends by it, so that its status is 128 + the signal's number and a shell that runs
#                            it in a loop sees the Ctrl+C too. It runs only in the shell that called this, not
#                            in a child that a signal finds as bash forks it
#   kv_window_system_end PID  ends a child of this shell as the stop ends a server (for a tool's program)
#   kv_window_system_guard "$@"
#                            the first command of a tool that sources this: runs the script again as a child
#                            in a session of its own, without a controlling terminal (a question to the
#                            terminal, as sudo asks for its password, fails at once), with TMPDIR a folder of
#                            the run's own, and waits for it; INT, TERM or HUP to the script (alone, or to its group too, as a terminal
#                            or timeout sends them) goes on to that group once (an INT, SIGTERM too where the
#                            child still runs kv_window_system_grace later); when the child has ended, what
#                            is left of its group is ended as the stop ends a server (one that a SIGKILL has
#                            not ended a grace later, in uninterruptible sleep, is named on standard error
#                            and left to the kernel) and the folder removed,
#                            and the script ends by the signal that came (status 128 + its number) or with the
#                            child's status. Returns in the child, which runs the script
#                            (kv_window_system_guarded is true there). A folder that cannot be made in TMPDIR
#                            ends the run at once, status 1, naming TMPDIR and why.
#   kv_window_system_run COMMAND [ARG...]
#                            the same for one command (or function or builtin, such as eval or source, run in
#                            a child shell, in a process group of its own but in the terminal's session) of a
#                            script, its standard input /dev/null: returns its status, the caller's traps as
#                            they were, or ends the script by the signal that came while it ran (INT before
#                            TERM before HUP); in an interactive shell that began with SIGINT ignored, which
#                            cannot trap it yet takes Ctrl+C itself, the run is a subshell of its own, a
#                            foreground job as any command, and keeps SIGINT ignored for its command: a Ctrl+C
#                            ends nothing, the run goes to its end
#   kv_window_system_at_terminal PROGRAM [ARG...]
#                            runs a program before the guard, at the terminal (an installation check, which
#                            may ask for sudo's password), as a shell runs a command: in the script's process
#                            group, with the terminal as the script has it, so that Ctrl+C, Ctrl+Z, fg, bg, a
#                            read in the background, make and the caller's own reads go as for any command;
#                            returns its status, or ends the script by the signal that came (by SIGINT where
#                            Ctrl+C ended the command, or came before it ran; Ctrl+C that it answers with a
#                            status of its own while it runs, however often given, gives that status; any
#                            other INT, TERM or HUP, at any moment, ends the script by it); a function or
#                            builtin is refused at once (status 2); what it started is ended
#                            once it has ended or at a signal, SIGKILL kv_window_system_grace after SIGTERM,
#                            wherever it went (a double fork, a session of its own: kv_window_system_keeper is
#                            the subreaper of all of it), and nothing else (what the caller starts meanwhile
#                            runs on)
#
# A signal that the caller's shell ignores (nohup's HUP, a background job's INT and QUIT, a trap '' of its own)
# stays ignored for all that kv_window_system_run and kv_window_system_at_terminal run, and ends nothing.
#
# Each keeps its promise whatever the caller's shell: its IFS (IFS=: or IFS=$'\n\t' too), set -u, its traps
# (of any length), job control (no job notice, nothing left in the job table).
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
# How often the shell of the installation check (kv_window_system_at_terminal) looks whether its keeper still
# runs, where neither a signal nor the keeper has woken it before.
kv_window_system_look=0.02
# No display number and no "ready" comes near this: a longer line is a writer gone wrong, refused at once
# rather than kept in memory until the deadline.
kv_window_system_line_max=32
kv_window_system_never=""
kv_window_system_held=""
# The birth of each server (field 22 of its /proc/PID/stat: clock ticks from the machine's start) and the
# shell that started them, as the start found them.
kv_window_system_xvfb_born=""
kv_window_system_wm_born=""
kv_window_system_parent=""
kv_window_system_gone=""
# What the failure message keeps of a server's log: its end, where the cause is, and not a flood.
kv_window_system_log_max=4096
# The exit runs (kv_window_system_on_exit), and the signals that came while it ran.
kv_window_system_exiting=""
kv_window_system_late=""
kv_window_system_exit_command=()
# The shell whose exit that is, and the count of stops begun (each lists the caller's traps through a fifo of its
# own, named by its process and this count).
kv_window_system_exit_shell=""
kv_window_system_stops=0
# The mkfifo that a stop runs beside the shell, while it runs: its number, birth and parent.
kv_window_system_maker=()
# Set while kv_window_system_list_traps has turned job control on for its lister, where the caller had it off.
kv_window_system_monitor_lent=""

# The time of day in microseconds, into kv_window_system_now: $SECONDS counts whole seconds from wherever in
# a second the shell started, so a deadline in it ends up to a second early. Digits only, whatever the
# locale's decimal point.
kv_window_system_clock() { kv_window_system_now="${EPOCHREALTIME//[!0-9]/}"; }

# Bash (5.x) keeps the timer of a read with a timeout until that read returns. When a signal's trap, or the
# exit that the signal brings, runs inside such a read (a wait on a fifo, as every wait here and in the
# timing tools is) and does not return into it, the timer stays set, and the next look for signals after it
# has run out (in a read, a wait, a command substitution) jumps back into that read as though it had timed
# out: out of the trap and of every function called since, into the loop that the signal interrupted,
# which then runs for ever outside its function. A read of /dev/null with a timeout sets a timer of its own,
# meets its end of file at once and clears the timer.
kv_window_system_clear_read_timer() {
  local none
  read -r -t 1 none </dev/null || true
}

# The fields of /proc/$1/stat after the command name (which may hold spaces and parentheses), into the array
# kv_window_system_stat: [0] the state, [1] the parent, [19] the birth. Fails where there is no such process.
# Standard error goes first, as redirections apply in their order and the file's may be the one that fails.
# The fields are split at spaces whatever the caller's IFS is (IFS=: or IFS=$'\n\t' would leave them one).
kv_window_system_stat() {
  local stat IFS=' '
  read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
  # shellcheck disable=SC2206 # the fields are numbers and one letter: split, never globbed
  kv_window_system_stat=(${stat##*) })
}

# Process $1 is the one born at $2 of parent $3 (alive, or ended and not yet reaped).
kv_window_system_is() {
  [ -n "$2" ] && kv_window_system_stat "$1" && [ "${kv_window_system_stat[19]}" = "$2" ] &&
    [ "${kv_window_system_stat[1]}" = "$3" ]
}

# Process $1 is the one born at $2 of parent $3, and runs: not merely ended unreaped, nor gone, its number
# another's.
kv_window_system_runs() {
  kv_window_system_is "$@" && [ "${kv_window_system_stat[0]}" != Z ]
}

# The birth of process $1, a child that this shell has just started, into kv_window_system_born; "" where
# it has already gone (and its number may be another's).
kv_window_system_birth() {
  kv_window_system_born=""
  if kv_window_system_stat "$1" && [ "${kv_window_system_stat[1]}" = "$BASHPID" ]; then
    kv_window_system_born="${kv_window_system_stat[19]}"
  fi
}

# Process $1 runs and has not merely ended unreaped.
kv_window_system_alive() {
  kill -0 "$1" 2>/dev/null || return 1
  kv_window_system_stat "$1" && [ "${kv_window_system_stat[0]}" != Z ]
}

# The bytes in the array named $1 (one byte an element, "" for a NUL) as a failure message shows what a server
# wrote, into kv_window_system_text: a NUL, which would cut the message short, and the other control bytes,
# which a terminal would act on (a CR that writes over the line, an ESC that begins a sequence, a C1 byte
# such as 0x9b, which is CSI to an 8-bit terminal), written out; with $2 "lines", line ends and tabs kept as
# they are. Text in UTF-8 stays as it is, though its characters hold bytes 0x80-0x9f ("—" is e2 80 94); a C1
# control character (U+0080-U+009F, c2 80-c2 9f) and a byte 0x80-0x9f outside a valid sequence are written
# out byte by byte.
kv_window_system_show() {
  local -n kv_window_system_bytes="$1"
  local LC_ALL=C i=0 n k b v len lo hi second
  n=${#kv_window_system_bytes[@]}
  kv_window_system_text=""
  while ((i < n)); do
    b=0
    [ -z "${kv_window_system_bytes[i]}" ] || printf -v b %d "'${kv_window_system_bytes[i]}"
    # The length of the valid UTF-8 sequence that begins here (its second byte bounded as the standard
    # bounds it: no overlong form, no surrogate, nothing past U+10FFFF), or 0.
    len=0 lo=128 hi=191 second=0
    if ((b >= 0xc2 && b <= 0xf4)); then
      if ((b <= 0xdf)); then
        len=2
      elif ((b <= 0xef)); then
        len=3
        ((b != 0xe0)) || lo=160
        ((b != 0xed)) || hi=159
      else
        len=4
        ((b != 0xf0)) || lo=144
        ((b != 0xf4)) || hi=143
      fi
      ((i + len <= n)) || len=0
      for ((k = 1; k < len; k++)); do
        v=0
        [ -z "${kv_window_system_bytes[i + k]}" ] || printf -v v %d "'${kv_window_system_bytes[i + k]}"
        if ((k == 1)); then
          second=$v
          ((v >= lo && v <= hi)) || len=0
        else
          ((v >= 128 && v <= 191)) || len=0
        fi
        ((len > 0)) || break
      done
    fi
    if ((len == 2 && b == 0xc2 && second <= 0x9f)); then
      printf -v v '\\x%02x\\x%02x' "$b" "$second"
      kv_window_system_text+="$v"
      i=$((i + 2))
    elif ((len > 0)); then
      for ((k = 0; k < len; k++)); do kv_window_system_text+="${kv_window_system_bytes[i + k]}"; done
      i=$((i + len))
    else
      case "$b" in
        0) kv_window_system_text+='\0' ;;
        13) kv_window_system_text+='\r' ;;
        27) kv_window_system_text+='\e' ;;
        9 | 10)
          if [ "${2:-}" = lines ]; then
            kv_window_system_text+="${kv_window_system_bytes[i]}"
          else
            printf -v v '\\x%02x' "$b"
            kv_window_system_text+="$v"
          fi
          ;;
        *)
          if ((b < 32 || (b >= 127 && b <= 159))); then
            printf -v v '\\x%02x' "$b"
            kv_window_system_text+="$v"
          else
            kv_window_system_text+="${kv_window_system_bytes[i]}"
          fi
          ;;
      esac
      i=$((i + 1))
    fi
  done
}

# The end of log $1 for a failure message (its last kv_window_system_log_max bytes, "..." before them where
# there was more; the server may still be writing), shown as kv_window_system_show shows it, line ends and
# tabs kept.
kv_window_system_log_tail() {
  local LC_ALL=C c size shown="" tail_bytes=()
  size="$(stat -c %s "$1" 2>/dev/null)" || size=0
  ((size <= kv_window_system_log_max)) || shown="..."
  while IFS= read -r -d '' -n 1 c; do
    tail_bytes+=("$c")
  done < <(tail -c "$kv_window_system_log_max" "$1" 2>/dev/null)
  kv_window_system_show tail_bytes lines
  shown+="$kv_window_system_text"
  while [[ "$shown" == *$'\n' ]]; do shown="${shown%$'\n'}"; done
  printf '%s' "$shown"
}

# Removes the folders given. An rm that a signal ended (a Ctrl+C reaches it with the shell's own) is run
# again; one that failed has said why.
kv_window_system_remove() {
  local d status tries
  for d in "$@"; do
    tries=0 status=0
    while [ -n "$d" ] && { [ -e "$d" ] || [ -L "$d" ]; } && ((tries == 0 || (status > 128 && tries < 10))); do
      status=0
      rm -rf -- "$d" || status=$?
      tries=$((tries + 1))
    done
  done
}

# Waits while process $1 (born at $2, of parent $3) runs, until the clock reaches $4 (in microseconds): true
# where it still runs then, false once it has ended (or its number is another's). $5 is a descriptor of a fifo
# never written, to sleep on without a process, or "".
kv_window_system_outlives() {
  while kv_window_system_runs "$1" "$2" "$3"; do
    kv_window_system_clock
    ((kv_window_system_now < $4)) || return 0
    if [ -n "$5" ]; then
      read -r -t 0.02 -u "$5" || true
    else
      sleep 0.02
    fi
  done
  return 1
}

# Waits for process $1 (born at $2, of parent $3), signalled to end, until the clock reaches $4 (in
# microseconds), then kills it if it is still the process it was; then reaps it where bash has not yet. A
# wait that a signal cuts short is made again, and only the process started is waited for: the number may be
# another child's by now. $5 is a descriptor of a fifo never written, to sleep on without a process, or "".
kv_window_system_reap() {
  if kv_window_system_outlives "$@" && kv_window_system_runs "$1" "$2" "$3"; then
    kill -KILL "$1" 2>/dev/null || true
  fi
  while kv_window_system_is "$1" "$2" "$3"; do
    wait "$1" 2>/dev/null || true
  done
}

# Makes fifo $1 beside the shell, as a command of its own started in the background, and waits until it has
# ended, sleeping on descriptor $2 (a fifo that nothing writes) or, where that is "", looking without a pause (a
# mkfifo takes a millisecond): true where the fifo stands. The stop makes its fifo before the traps that hold
# the signals stand, where a command in the foreground would be where a Ctrl+C finds the shell (bash takes it for
# the command's where the command does not die of it), and a signal to the group would find the command at its
# default: mkfifo has INT, TERM and HUP ignored, and is made again where one ended it all the same (the child
# bash has just forked takes it at its default, until env has set it ignored). The command is no job of the
# shell's: an interactive shell says nothing of it. Its number and birth stay in kv_window_system_maker until
# it has ended: the one of a stop that a signal's exit cut off amid its making (the exit's own stop, amid this
# one) is waited for first, and before the folder goes.
kv_window_system_make_fifo() {
  local tries=0
  kv_window_system_await_fifo "$2"
  while [ ! -p "$1" ] && ((tries++ < 3)); do
    { env --ignore-signal=INT,TERM,HUP mkfifo -- "$1" 2>/dev/null & } 2>/dev/null
    kv_window_system_maker=("$!" "" "$BASHPID")
    disown "$!" 2>/dev/null || true
    kv_window_system_birth "${kv_window_system_maker[0]}"
    kv_window_system_maker[1]="$kv_window_system_born"
    kv_window_system_await_fifo "$2"
  done
  [ -p "$1" ]
}

# Waits while the mkfifo of kv_window_system_make_fifo runs, sleeping on descriptor $1 (or "": no pause).
kv_window_system_await_fifo() {
  while [ ${#kv_window_system_maker[@]} -eq 3 ] && kv_window_system_runs "${kv_window_system_maker[@]}"; do
    [ -z "$1" ] || read -r -t 0.001 -u "$1" || true
  done
  kv_window_system_maker=()
}

kv_window_system_stop() {
  kv_window_system_clear_read_timer
  # Once begun, the stop ends its servers and removes its folder whatever comes meanwhile: a second Ctrl+C
  # (the first having brought the exit that runs this) would otherwise leave a server or the folder behind.
  # A signal that came is given again once the signals' own handling is back, so that a run ended by one
  # still ends by it, and a Ctrl+C during a stop outside the exit is not lost. Of several, INT goes before
  # TERM before HUP, whatever order bash took them in (it takes those pending at once by number): a Ctrl+C
  # is what brought the exit that runs this, most often, and what the run's status is to say.
  # The caller's traps, held in the shell (kv_window_system_list_traps), through a fifo of this call's own in the
  # folder, made here and named by this process and call (its reading end opened again on its own, so that the
  # lister's end is seen): no file is written, which a full disk would refuse, and no other reader meets the
  # bytes. A copy of this shell (a child that took a signal in its first moment, before bash had set its
  # signals for it, and ran the traps of its parent) or a stop run by a trap amid this one lists into a fifo
  # of its own: the folder's fifos, read a byte at a time, once shared the bytes of two lists between two
  # readers, each giving back a piece of them as commands. Where the list does not come whole, the traps are
  # left standing as they are, untouched, and that is said: the stop then runs under them.
  # Until the traps that hold the signals stand, nothing runs in the foreground: the fifo is made beside the
  # shell (kv_window_system_make_fifo), and the list is read by the read builtin. Bash waiting for a command in
  # the foreground takes a Ctrl+C that comes meanwhile for the command's where the command does not die of it
  # (one that has just ended, or a copy of this shell that ran the caller's traps), and goes on: with INT at
  # its default, the script went on past the stop with status 0, the Ctrl+C lost. A signal before the holds
  # meets the caller's own handling of it: its trap, or its default, which ends the script through its exit
  # (kv_window_system_on_exit, whose stop does all of this). A stop with no folder and no server to end has
  # nothing to hold the signals for, and leaves the traps alone; a command substitution lists them only where
  # the folder has gone and a server is still to be ended.
  local traps="" s me="$BASHPID" fifo fifo_fd="" reader="" writer="" ignored="" raised="" listed="" idle=""
  local wait_fd=""
  kv_window_system_stops=$((kv_window_system_stops + 1))
  fifo="$kv_window_system_dir/traps.$me.$kv_window_system_stops"
  if [ -n "$kv_window_system_dir" ] && [ -d "$kv_window_system_dir" ]; then
    # The fifo that nothing writes, to sleep on until the servers and any command beside the shell have ended;
    # its descriptor holds it once the folder has gone.
    if [ -p "$kv_window_system_dir/never" ]; then
      { exec {wait_fd}<>"$kv_window_system_dir/never"; } 2>/dev/null || wait_fd=""
    fi
    if kv_window_system_make_fifo "$fifo" "$wait_fd" && { exec {fifo_fd}<>"$fifo"; } 2>/dev/null; then
      # shellcheck disable=SC2094 # the fifo's two ends, opened apart
      exec {reader}<"/proc/$me/fd/$fifo_fd" {writer}>"/proc/$me/fd/$fifo_fd" {fifo_fd}>&-
      kv_window_system_list_traps "$reader" "$writer" && listed=1
      exec {reader}<&-
      traps="$kv_window_system_traps" ignored="$kv_window_system_ignored"
    fi
  elif [ -z "$kv_window_system_wm$kv_window_system_xvfb" ]; then
    idle=1
  elif traps="$(trap -p INT TERM HUP; printf .)" && [[ "$traps" == *. ]]; then
    traps="${traps%.}" listed=1
  fi
  if [ -z "$listed" ]; then
    traps="" ignored=" INT TERM HUP"
    [ -n "$idle" ] ||
      echo "kv_window_system_stop: the traps of INT, TERM and HUP could not be listed whole: they are left as they stand, and a signal during the stop meets them" >&2
  fi
  kv_window_system_held=""
  for s in INT TERM HUP; do
    [[ "$ignored" == *" $s"* ]] || trap "kv_window_system_held+=' $s'" "$s"
  done
  local i p left=() grace_end
  local pids=("$kv_window_system_wm" "$kv_window_system_xvfb")
  local births=("$kv_window_system_wm_born" "$kv_window_system_xvfb_born")
  local names=("openbox" "the virtual X server") gone=()
  kv_window_system_gone=""
  for i in 0 1; do
    p="${pids[i]}"
    # Bash reaps a child as soon as it ends, so the number of a server that ended before the stop is free,
    # and may be an unrelated process's by now: a process is signalled only while it is the one started.
    if [ -z "$p" ]; then
      :
    elif kv_window_system_runs "$p" "${births[i]}" "$kv_window_system_parent"; then
      # A stopped server takes its SIGTERM only once it runs again.
      { kill -TERM "$p" && kill -CONT "$p"; } 2>/dev/null || true
      left+=("$i")
    else
      gone+=("$i")
    fi
  done
  if [ ${#left[@]} -gt 0 ]; then
    kv_window_system_clock
    grace_end=$((kv_window_system_now + kv_window_system_grace * 1000000))
    for i in "${left[@]}"; do
      kv_window_system_reap "${pids[i]}" "${births[i]}" "$kv_window_system_parent" "$grace_end" "$wait_fd"
    done
  fi
  # Said once the servers are done with, when no signal came (that the servers took too, from the same
  # Ctrl+C, and that the shell has taken by now).
  for i in "${gone[@]}"; do
    kv_window_system_gone+=" ${names[i]}"
    if [ -z "$kv_window_system_exiting$kv_window_system_held" ]; then
      echo "${names[i]^} (process ${pids[i]}) had ended before the stop: it was not signalled" >&2
    fi
  done
  kv_window_system_wm=""
  kv_window_system_xvfb=""
  kv_window_system_wm_born=""
  kv_window_system_xvfb_born=""
  # The folder goes while the signals are still held: rm runs in the foreground. A fifo that a stop cut off
  # amid its making (the exit's stop, run at a signal that came then) is waited for first, so that it is not
  # made in the folder as that goes.
  kv_window_system_await_fifo "$wait_fd"
  kv_window_system_remove "$kv_window_system_dir"
  kv_window_system_dir=""
  [ -z "$wait_fd" ] || exec {wait_fd}<&-
  for s in INT TERM HUP; do
    [[ "$ignored" == *" $s"* ]] || trap - "$s"
  done
  [ -z "$listed" ] || eval "$traps"
  # The display that was named before, if any: what runs afterwards does not meet a server that is gone.
  if [ -n "$kv_window_system_display_before" ]; then
    export DISPLAY="${kv_window_system_display_before#:set:}"
  else
    unset DISPLAY
  fi
  kv_window_system_display_before=""
  for s in INT TERM HUP; do
    if [ -z "$raised" ] && [[ "$kv_window_system_held" == *" $s"* ]]; then
      raised=1
      kill -s "$s" "$BASHPID"
    fi
  done
  return 0
}

# Ends process $1, a child of this shell (a tool's program), as the stop ends a server: SIGTERM (and
# SIGCONT), SIGKILL once kv_window_system_grace has passed, and waits until it has gone, whatever signals
# come meanwhile (a wait that one cuts short is made again; a wait cut short would otherwise leave it to end
# after the shell, its end unseen). Nothing is signalled where $1 is no running child of this shell.
kv_window_system_end() {
  local born wait_fd="" end
  kv_window_system_birth "$1"
  born="$kv_window_system_born"
  [ -n "$born" ] || return 0
  if kv_window_system_runs "$1" "$born" "$BASHPID"; then
    { kill -TERM "$1" && kill -CONT "$1"; } 2>/dev/null || true
  fi
  [ -p "$kv_window_system_dir/never" ] && exec {wait_fd}<>"$kv_window_system_dir/never"
  kv_window_system_clock
  end=$((kv_window_system_now + kv_window_system_grace * 1000000))
  kv_window_system_reap "$1" "$born" "$BASHPID" "$end" "$wait_fd"
  [ -z "$wait_fd" ] || exec {wait_fd}<&-
}

# Process group $1 still holds a process that runs (not merely ended and unreaped, as one whose parent has
# ended is until the machine's reaper takes it). The table of processes is read whatever the caller's IFS and
# set -f are.
kv_window_system_group_runs() {
  kill -0 -- "-$1" 2>/dev/null || return 1
  local - f stat fields IFS=' '
  set +f
  for f in /proc/[0-9]*/stat; do
    # A process gone meanwhile fails the redirection, and the read with it.
    read -r stat 2>/dev/null <"$f" || stat=""
    # shellcheck disable=SC2206 # numbers and one letter: split, never globbed
    fields=(${stat##*) })
    [ -n "$stat" ] && [ "${fields[2]}" = "$1" ] && [ "${fields[0]}" != Z ] && return 0
  done
  return 1
}

# The first signal that came to the script while kv_window_system_run waits, given on to the child's group
# once (a second one to the script, as timeout sends one to the tool and then to its group, would otherwise
# end the child's exit in the middle, before its own traps stand). The traps only keep what came: the less a
# trap does, the less time a second signal has to come while it runs, which bash (5.2) does not always
# survive.
kv_window_system_forward() {
  [ -n "$kv_window_system_signals" ] && [ -z "$kv_window_system_forwarded" ] || return 0
  kv_window_system_forwarded="${kv_window_system_signals# }"
  kv_window_system_forwarded="${kv_window_system_forwarded%% *}"
  # A stopped process takes its signal only once it runs again.
  { kill -s "$kv_window_system_forwarded" -- "-$1"; kill -CONT -- "-$1"; } 2>/dev/null || true
}

# Sleeps a little, as every wait of kv_window_system_run does: a timed read of its fifo that nothing writes
# ($1 its descriptor), or a sleep where there is none.
kv_window_system_pause() {
  if [ -n "$1" ]; then
    read -r -t "$2" -u "$1" || true
  else
    sleep "$2"
  fi
}

# Runs "$@", a short command (mkdir, rm), beside the shell, and waits for it by looking whether it runs,
# sleeping on descriptor $1 between: its status, and what it said on standard error in kv_window_system_said.
# Bash waiting for a command in the foreground takes a signal that came meanwhile only once the command has
# ended, however long it takes, and passes over an INT sent to the shell alone where the command did not die
# of it. The command ignores INT, TERM and HUP, which a signal to the whole group brings it too: its status is
# always its own (a mkdir killed after it made the folder would leave it behind, seen as made by another).
# They are held back (blocked) in it as well: bash 5.2, begun with INT ignored, sets a handler of its own for
# INT while it waits for a command of its own, and an INT that comes in that moment sends itself INT again
# for ever, never ending (the helper's shell, or the one of its substitution, spun so in 2 of 15,000 runs
# given INT to their group in their first moment, the run's folder left).
# The status and the words come as one record through a pipe (kv_window_system_status_fd), written by the
# shell that runs the command, not from bash's wait builtin, which now and then lost the trap of a signal that
# came while it took the status (of 9,000 runs given TERM to their group in their first moment, 18 ran on
# unsignalled with the builtin, 5 with the pipe, while the run's loops still ended by break). Where the
# command said nothing (it was ended before it began, by a signal to the group: the child bash has just forked
# takes it at its default, until env has set it ignored), the status is 255. The helper
# is no job of the shell's (disowned as it starts): an interactive shell prints no notice of its end, and
# under set -m it takes no place in the job table.
kv_window_system_beside() {
  local fd="$1" pid born record="" status
  shift
  # shellcheck disable=SC2016 # the helper's shell expands it
  local run='status=0; said=$("$@" 2>&1 >/dev/null) || status=$?; printf "%s %s\0" "$status" "$said" >&3'
  { env --ignore-signal=INT,TERM,HUP --block-signal=INT,TERM,HUP "$BASH" -c "$run" kv-beside "$@" \
    3>&"$kv_window_system_status_writer" & } 2>/dev/null
  pid=$!
  disown "$pid" 2>/dev/null || true
  kv_window_system_birth "$pid"
  born="$kv_window_system_born"
  while kv_window_system_runs "$pid" "$born" "$BASHPID"; do
    kv_window_system_pause "$fd" 0.001
  done
  # Its record is whole in the pipe once it has ended: read -t 0 looks without reading, and the read that
  # follows finds the NUL.
  if read -r -t 0 -u "$kv_window_system_status_fd"; then
    IFS= read -r -d '' -u "$kv_window_system_status_fd" record || true
  fi
  status="${record%% *}"
  kv_window_system_said="${record#* }"
  [[ "$status" =~ ^[0-9]+$ ]] || { status=255 kv_window_system_said=""; }
  return "$status"
}

# Makes folder $1 beside the shell (kv_window_system_beside; $2 the mode, or ""), sleeping on descriptor $3.
# Status 0 where it was made; 2 where a signal that the run has taken ended the command before it became
# mkdir (a signal to the group finds the child bash has just forked at its default, until env has set it
# ignored), so that nothing was made and nothing is to be said; else 1, kv_window_system_reason holding why:
# "" where the name was another's (it stands, and was not made here), else mkdir's own words.
kv_window_system_make() {
  local mode=() status=0
  [ -z "$2" ] || mode=(-m "$2")
  kv_window_system_reason=""
  kv_window_system_beside "$3" mkdir "${mode[@]}" -- "$1" && return 0 || status=$?
  ((status <= 128)) || [ -z "$kv_window_system_signals" ] || return 2
  { [ -e "$1" ] || [ -L "$1" ]; } && return 1
  kv_window_system_reason="${kv_window_system_said##*: }"
  [ -n "$kv_window_system_reason" ] || kv_window_system_reason="mkdir failed"
  return 1
}

# The caller's traps of INT, TERM and HUP, into kv_window_system_traps, held in the shell (a file would fail on a
# full disk, with "write error", the traps lost), through the pipe whose reading end is descriptor $1 and whose
# only writing end is descriptor $2, which this closes. They are listed by a child and read to their end (a NUL)
# as the child writes them: traps longer than a pipe holds (64 KiB) would fill it before this shell, writing them
# itself, ever read them. The child is started under job control (set -m): bash shows a subshell its parent's
# traps, but one started beside the shell without job control has INT ignored, and lists that; and it leads a
# group of its own, which no signal to the caller's group reaches. It is no job of the shell's once started. It
# takes the pipe's writing end from this shell as it starts, and this shell lets go of its own before it reads: a
# child that opened the pipe itself could come to it only after whatever made the pipe had ended, and the read
# would meet the end of the pipe first, the traps lost; a child that ends early ends the read too. No command
# substitution: a second Ctrl+C ends its child, and bash (5.2) then runs the trap with its parser amid the
# substitution, which fails to read the trap and throws the shell out of what it was doing. Job control is left
# as it was, by the exit too where a signal's exit comes meanwhile (kv_window_system_monitor_lent). Fails, both
# empty, where either list does not come whole (ended by its NUL): the lister that could not be started or did
# not write to its end; a piece of the traps is never taken for them.
kv_window_system_list_traps() {
  local monitor="" writer="$2"
  [[ "$-" != *m* ]] || monitor=1
  kv_window_system_traps=""
  kv_window_system_ignored=""
  [ -n "$monitor" ] || kv_window_system_monitor_lent=1
  set -m
  # shellcheck disable=SC2016 # the child's own expansions
  { {
    trap -p INT TERM HUP
    printf '\0'
    for kv_window_system_s in INT QUIT TERM HUP; do
      [ "$(trap -p "$kv_window_system_s")" != "trap -- '' SIG$kv_window_system_s" ] || printf ' %s' "$kv_window_system_s"
    done
    printf '\0'
  } >&"$writer" & } 2>/dev/null
  [ -n "$monitor" ] || set +m
  kv_window_system_monitor_lent=""
  disown "$!" 2>/dev/null || true
  exec {writer}>&-
  IFS= read -r -d '' -u "$1" kv_window_system_traps &&
    IFS= read -r -d '' -u "$1" kv_window_system_ignored && return 0
  kv_window_system_traps=""
  kv_window_system_ignored=""
  return 1
}

# The beginning of kv_window_system_run and kv_window_system_at_terminal,
# before anything runs: job control off (with it on, as in an interactive shell or under set -m, a command
# started beside the shell would lead a group of its own, and setsid would then fork and end at once, its
# command unwaited; the check would not be in the script's group), the caller's traps
# kept in kv_window_system_traps, and the traps that record what comes (kv_window_system_signals) set. Two
# pipes are opened: the one every wait sleeps on (descriptors kv_window_system_wait_fd, and
# kv_window_system_wait_writer for its writing end), and the one that gives the status and the words of a
# command run beside the shell (kv_window_system_status_fd, kv_window_system_status_writer). No command
# substitution runs: bash runs it in a child and waits for it, and an INT to the shell alone meanwhile is
# passed over, and one to the group runs a trap inside the substitution. No loop that runs while such traps
# stand (here, in the stop's and in the exit's) leaves by break or continue, each ending by its own
# condition instead: bash 5.2 runs a trap whose signal comes as a break or continue is under way with that
# break still standing, so that the trap's command is skipped and the signal lost. A function whose loop ended
# in a break, called again and again, lost the INT in 61 of 2,000 runs given one at a random moment; with the
# loop ended by its condition, in none.
kv_window_system_hold() {
  local s me="$BASHPID"
  kv_window_system_monitor=""
  if [[ "$-" == *m* ]]; then
    kv_window_system_monitor=1
    set +m
  fi
  # A pipe that nothing writes once its writing end is held open here too (its second opening, through
  # /proc), so that a timed read of it waits its time. No file is needed for it, and so no command in the
  # foreground. It is made before the traps stand: bash parses a process substitution's command as it runs
  # it, and a trap run meanwhile breaks the parse ("unexpected EOF while looking for matching `)'"), its
  # signal lost.
  exec {kv_window_system_wait_fd}< <(:)
  exec {kv_window_system_wait_writer}>"/proc/$me/fd/$kv_window_system_wait_fd"
  kv_window_system_list_traps "$kv_window_system_wait_fd" "$kv_window_system_wait_writer" ||
    echo "The caller's traps of INT, TERM and HUP could not be listed whole: they are not given back (all three are left at their defaults)" >&2
  exec {kv_window_system_wait_writer}>"/proc/$me/fd/$kv_window_system_wait_fd"
  # And where a command run beside the shell gives its status (kv_window_system_beside).
  exec {kv_window_system_status_fd}< <(:)
  exec {kv_window_system_status_writer}>"/proc/$me/fd/$kv_window_system_status_fd"
  # The caller's standard error, for the commands started: each is started with the shell's own standard
  # error at /dev/null, where an interactive shell says the job's number and process ("[1] 4242"), even
  # with job control off.
  exec {kv_window_system_stderr}>&2
  # What the caller's shell ignores (kv_window_system_ignored: nohup's HUP, a background job's INT and QUIT,
  # a trap '' of its own) stays ignored, here and in all that runs: no trap of the run's own for it (a shell
  # that began with it ignored takes none, and bash 5.2's trap - would then set it at its default), and env's
  # options (kv_window_system_defaults) set INT and QUIT at their defaults for the command only where the
  # caller does not ignore them (bash ignores both in a command started beside it without job control).
  local d=""
  kv_window_system_defaults=()
  for s in INT QUIT; do
    [[ "$kv_window_system_ignored" == *" $s"* ]] || d+=",$s"
  done
  [ -z "$d" ] || kv_window_system_defaults=("--default-signal=${d#,}")
  # And the pipe through which kv_window_system_at_terminal tells its keeper of each signal that came.
  exec {kv_window_system_tell_fd}< <(:)
  exec {kv_window_system_tell_writer}>"/proc/$me/fd/$kv_window_system_tell_fd"
  # And the one its keeper asks on (a byte "q" a question), read only once read -t 0 has seen a byte there: a
  # timed read of a pipe can drop what arrives as it gives up, or with a signal.
  exec {kv_window_system_ask_fd}< <(:)
  exec {kv_window_system_ask_writer}>"/proc/$me/fd/$kv_window_system_ask_fd"
  kv_window_system_signals=""
  kv_window_system_forwarded=""
  for s in INT TERM HUP; do
    [[ "$kv_window_system_ignored" == *" $s"* ]] || trap "kv_window_system_signals+=' $s'" "$s"
  done
}

# The end of kv_window_system_run and kv_window_system_at_terminal: the pipes closed, the caller's traps and
# job control as they were, and the shell ended by the signal that came (INT before TERM before HUP, as the
# stop gives them again), the first $4 INTs passed over (a Ctrl+C that the check answered). $1 the traps and
# $3 the signals the caller ignores (kept by the caller: a command of the run may itself run
# kv_window_system_hold), $2 the job control.
kv_window_system_let_go() {
  local s w pass="${4:-0}" left="" raised="" IFS=' '
  exec {kv_window_system_wait_fd}<&- {kv_window_system_wait_writer}>&- {kv_window_system_stderr}>&-
  exec {kv_window_system_status_fd}<&- {kv_window_system_status_writer}>&-
  exec {kv_window_system_tell_fd}<&- {kv_window_system_tell_writer}>&-
  exec {kv_window_system_ask_fd}<&- {kv_window_system_ask_writer}>&-
  for s in INT TERM HUP; do
    [[ "$3" == *" $s"* ]] || trap - "$s"
  done
  # No trap of the run's stands now: what came is all in kv_window_system_signals.
  for w in $kv_window_system_signals; do
    if [ "$w" = INT ] && ((pass > 0)); then
      pass=$((pass - 1))
    else
      left+=" $w"
    fi
  done
  kv_window_system_signals="$left"
  eval "$1"
  [ -z "$2" ] || set -m
  for s in INT TERM HUP; do
    if [ -z "$raised" ] && [[ "$kv_window_system_signals" == *" $s"* ]]; then
      raised=1
      kill -s "$s" "$BASHPID"
    fi
  done
}

# Ends what is left in process group $1, whose leader (a child of this shell) has ended and been reaped: SIGTERM
# (and SIGCONT) where any of it runs, unless $2 is the deadline of a SIGTERM it has had already; SIGKILL once
# kv_window_system_grace has passed; returns once none of it runs. A process group's number stays its own while
# any process is in it, so that nothing else is signalled; the table of processes is read only where the group
# still holds one (kill -0), to tell one that runs from one ended and not yet reaped, as one whose parent has
# ended is until the machine's reaper takes it. $3 is the descriptor to sleep on. A process still there a grace
# after its SIGKILL cannot end (one in uninterruptible sleep, on a wedged disk or network file system, takes no
# signal until the kernel lets it go, and a SIGKILL pending ends it then): each such is named on standard error,
# and this returns without it, so that the run, and a tool under the guard, ends all the same.
kv_window_system_end_group() {
  local end="$2" killed="" p
  kv_window_system_group_runs "$1" || return 0
  if [ -z "$end" ]; then
    { kill -TERM -- "-$1"; kill -CONT -- "-$1"; } 2>/dev/null || true
    kv_window_system_clock
    end=$((kv_window_system_now + kv_window_system_grace * 1000000))
  fi
  while [ -z "$killed" ] || ((kv_window_system_now < end)) && kv_window_system_group_runs "$1"; do
    kv_window_system_clock
    if ((kv_window_system_now >= end)) && [ -z "$killed" ]; then
      kill -KILL -- "-$1" 2>/dev/null || true
      killed=1
      end=$((kv_window_system_now + kv_window_system_grace * 1000000))
    fi
    kv_window_system_pause "$3" 0.02
    kv_window_system_clock
  done
  # The loop ends by its condition (no break: kv_window_system_hold says why); what runs still is named.
  kv_window_system_group_members "$1"
  for p in "${kv_window_system_members[@]}"; do
    kv_window_system_command "$p"
    echo "The command's process $p (state ${kv_window_system_stat[0]}) did not end $kv_window_system_grace s after its SIGKILL; the run ends without it: $kv_window_system_command" >&2 || true
  done
}

# The processes of group $1 that run, into kv_window_system_members, as kv_window_system_group_runs tells them.
kv_window_system_group_members() {
  kv_window_system_members=()
  kill -0 -- "-$1" 2>/dev/null || return 0
  local - f stat fields IFS=' '
  set +f
  for f in /proc/[0-9]*/stat; do
    read -r stat 2>/dev/null <"$f" || stat=""
    # shellcheck disable=SC2206 # numbers and one letter: split, never globbed
    fields=(${stat##*) })
    if [ -n "$stat" ] && [ "${fields[2]}" = "$1" ] && [ "${fields[0]}" != Z ]; then
      f="${f#/proc/}"
      kv_window_system_members+=("${f%/stat}")
    fi
  done
}

# The command line of process $1, its words a space apart, into kv_window_system_command, read by the shell
# itself (a command substitution's child would pass over an INT to the shell alone), and its state into
# kv_window_system_stat[0] ("gone" where it has ended meanwhile).
kv_window_system_command() {
  local word
  kv_window_system_command=""
  # A command line rewritten by its process may lack its last NUL. One gone meanwhile fails the redirection,
  # which ends nothing under the caller's set -e.
  while IFS= read -r -d '' word || [ -n "$word" ]; do
    kv_window_system_command+="${kv_window_system_command:+ }$word"
  done 2>/dev/null <"/proc/$1/cmdline" || true
  kv_window_system_stat "$1" || kv_window_system_stat=(gone)
}

# The keeper of the installation check (kv_window_system_at_terminal), a perl (perl-base, on every Debian system)
# started beside the shell in its process group: it makes itself the subreaper of what it starts (prctl
# PR_SET_CHILD_SUBREAPER), so that every process the command leaves, one that has left its parent ((sleep 30 &),
# a double fork, a daemon in a session of its own) too, comes to it rather than to the machine's reaper, and
# stays its descendant; then runs the command in a child, in the same process group and at the terminal as the
# shell has it. Arguments: the grace in seconds, the descriptor its status goes to, the descriptor the shell
# tells it on, the descriptor it asks the shell on ("s" or "q" a question, "c" the close of a "q"), the writing
# end of the pipe that the shell sleeps on (a line there wakes it: written after each question, each close and
# the status, so that the shell hears each at once, not at its next look), the signals the caller ignores
# (" INT QUIT HUP"), the command. A signal the caller ignores stays ignored, here and in the
# command; INT and QUIT not ignored are at their defaults in the command. It is started by env with INT, TERM and
# HUP held back (blocked), so that none is lost from its first instruction, and it asks the shell once before it
# forks: a signal pending here, or told by the shell before its answer, came before the command ran, and ends the
# check with the command never run. The shell writes a letter for each signal it takes (g an INT that came to this
# process too, i one to the shell alone, t TERM, h HUP: kv_window_system_letter) and one for each question it has
# read (a). An INT that comes to this process too before it has seen the command's end (reaped it) is a Ctrl+C to
# the whole group, the command's to answer, as a shell decides for its foreground command: INT, TERM and HUP are
# held back here and looked for as pending before each look for the end, so that this holds whenever this process
# is scheduled. Each look that finds INT asks the shell, and leaves the INT pending until the shell has answered:
# the shell, taking its own copy at any moment, sees it pending here, or the question open, and tells of it as
# "g"; once answered, the INT is taken and the question closed (c). The shell's INTs told as "g" are passed over
# where the command answers with a status of its own (their count is reported). An "i" (told before a Ctrl+C
# came here), an INT found once the command's end has been seen, and TERM or HUP end the check; an answer not come
# within the grace is taken as come. The command runs only once a Ctrl+C that came during the fork, pending here
# alone, has been given to it. The end is seen as it comes: the wait is cut short by the command's
# pidfd (Linux 5.3 and later) and by SIGCHLD. Once the command has ended, at such a signal, or once the shell has
# gone (its parent is another), its descendants (the table of processes read afresh each time) are given SIGTERM
# (and SIGCONT), and after the grace SIGKILL every 20 ms until none is left; each process is signalled through a
# pidfd taken as it is found (pidfd_open), its birth (field 22 of /proc/PID/stat) read again once the pidfd is
# held, so that a number freed and taken by another process meanwhile is never signalled; where there is no pidfd
# (Linux before 5.3), by number, its birth read again just before. It ends once none is left and the shell has
# answered every Ctrl+C (or has gone), writing its status (the command's, 128 + the signal that ended it, or 130
# where an INT ended the check), a space, the count of INTs answered and a NUL to its descriptor. A system whose
# subreaper cannot be had (a kernel before 3.4, a processor not named here) still ends the command's
# descendants, but not one that has left them.
# shellcheck disable=SC2016 # perl's own variables
kv_window_system_keeper=(env --block-signal=INT,TERM,HUP perl -MPOSIX -e '
my ($grace, $report, $tell, $ack, $wake, $ignored, @command) = @ARGV;
my %ignored = map { $_ => 1 } split " ", $ignored;
my $tick = POSIX::sysconf(POSIX::_SC_CLK_TCK()) || 100;
sub now { (POSIX::times())[0] / $tick }
my %prctl = ("x86_64-linux-gnu" => 157, "aarch64-linux-gnu" => 167, "riscv64-linux-gnu" => 167,
  "i386-linux-gnu" => 172, "i686-linux-gnu" => 172, "arm-linux-gnueabihf" => 172, "arm-linux-gnueabi" => 172,
  "powerpc64le-linux-gnu" => 171, "s390x-linux-gnu" => 172, "loongarch64-linux-gnu" => 167);
require Config;
my ($arch) = $Config::Config{archname} =~ /^([^-]+-linux-gnu[a-z]*)/;
my $nr = $prctl{$arch // ""};
syscall($nr, 36, 1, 0, 0, 0) if defined $nr;
my ($child, $status, $deadline, $end_by);
# The questions asked of the shell (one before the command runs, then one for each Ctrl+C to the whole group
# found here before the end of the command was seen: two close together are one pending signal), those the shell
# has answered, and the INTs of the shell that were for the command to answer.
my ($group_ints, $acknowledged, $answered, $telling) = (0, 0, 0, 1);
# INT, TERM and HUP (those the caller does not ignore) are held back here from the start and looked for as
# pending, each time before the end of the command is looked for: an INT pending then came before this process
# saw the end, whatever moment it is scheduled at, and is the one the command had to answer, as a shell takes
# an INT that came while it waited for its foreground command.
my %number = (INT => POSIX::SIGINT(), TERM => POSIX::SIGTERM(), HUP => POSIX::SIGHUP());
my @held = grep { !$ignored{$_} } qw(INT TERM HUP);
my $before = POSIX::SigSet->new;
POSIX::sigprocmask(POSIX::SIG_BLOCK(), POSIX::SigSet->new(map { $number{$_} } @held), $before);
# The mask the command begins with: that of the caller, but for the three that env held back for this process.
$before->delset($number{$_}) for qw(INT TERM HUP);
$SIG{$_} = "IGNORE" for grep { $ignored{$_} } qw(INT QUIT TERM HUP);
# How long an answer of the shell is waited for: a shell that does not answer (stopped, or its reads lost) holds
# neither the start of the command nor the end of this process past it; its questions are then taken as answered.
my $answer_bound = $grace > 0 ? $grace : 1;
my ($asked_at, $int_asked, $closed) = (undef, 0, 0);
# A question to the shell ("s" before the command starts, "q" about a Ctrl+C, on its pipe): it answers with an
# "a" once it has read it, after the letter of every signal it took before.
sub ask {
  $group_ints++;
  $int_asked++ if $_[0] eq "q";
  $asked_at //= now();
  local $SIG{PIPE} = "IGNORE";
  POSIX::write($ack, $_[0], 1);
  POSIX::write($wake, "\n", 1);
}
# Each held signal that is pending, taken (setting it ignored discards it) and at its default again; but an INT
# that comes while the command runs, before its end has been seen, is asked about and left pending until the
# shell has answered: the shell, which takes its own copy of a Ctrl+C at any moment, finds it pending here (or its
# question read and not yet answered) and tells of it as a Ctrl+C to the group ("g"); an INT that it takes when
# neither holds came to it alone ("i"). Those that come before the answer are one pending signal with it.
my $int_held = 0;
sub take { $SIG{$_[0]} = "IGNORE"; $SIG{$_[0]} = "DEFAULT"; }
sub came {
  my $pending = POSIX::SigSet->new;
  POSIX::sigpending($pending);
  my @came;
  for (grep { $pending->ismember($number{$_}) } @held) {
    if ($_ eq "INT" && ($int_held || (defined $child && !defined $status))) {
      ask("q") unless $int_held;
      $int_held = 1;
    } else {
      take($_);
      push @came, $_;
    }
  }
  return @came;
}
# The letters that the shell has written (nothing once it has gone: its pipe would be readable for ever).
sub letters {
  my ($letters, $rin) = ("", "");
  return "" unless $telling;
  vec($rin, $tell, 1) = 1;
  if (select(my $rout = $rin, undef, undef, 0) > 0) {
    my $n = POSIX::read($tell, $letters, 64);
    $telling = 0 if !defined $n || $n == 0;
  }
  return $letters // "";
}
# What the letters say: "a" answers the oldest question; "g" is an INT of the shell that came with one to this
# process too (a Ctrl+C before the end of the command was seen, for the command to answer: one that came after
# it was found pending here then, and ends the check), "i" one to the shell alone; "t" TERM, "h" HUP. Once
# every question is answered, the INT left pending is taken.
sub told {
  for my $l (split //, $_[0]) {
    if ($l eq "a") {
      $acknowledged++;
    } elsif ($l eq "g") {
      $answered++;
    } elsif ($l eq "i") {
      $end_by //= "INT";
    } elsif ($l eq "t") { $end_by //= "TERM" } elsif ($l eq "h") { $end_by //= "HUP" }
  }
  if ($acknowledged < $group_ints && now() - $asked_at >= $answer_bound) {
    $acknowledged = $group_ints;
  }
  if ($acknowledged >= $group_ints) {
    $asked_at = undef;
    take("INT") if $int_held;
    $int_held = 0;
    # Each question answered is closed ("c"), once the INT that it was about has been taken: until the shell
    # has read that, an INT that it takes may be one that came with that Ctrl+C, here one pending signal.
    local $SIG{PIPE} = "IGNORE";
    my $closing = $closed < $int_asked;
    POSIX::write($ack, "c", 1) while $closed++ < $int_asked;
    $closed = $int_asked;
    POSIX::write($wake, "\n", 1) if $closing;
  }
}
# A child that ends cuts the wait short, so that the end of the command is seen as it comes (so does the
# pidfd of the command, where there is one, readable once it has ended).
$SIG{CHLD} = sub { };
my $parent = getppid();
# Before the command runs, the shell is asked once: a signal that it tells of before its answer, or that is
# pending here, came before the command ran (env held INT, TERM and HUP back from the first
# instruction; the shell takes one that came before, while this process still had INT ignored as a command
# started beside a shell has it), and ends the check, the command never run.
ask("s");
while (!defined $end_by && $acknowledged < $group_ints) {
  my $letters = letters();
  $end_by //= $_ for came();
  $end_by //= { i => "INT", g => "INT", t => "TERM", h => "HUP" }->{$1} if $letters =~ /([igth])/;
  told($letters);
  $end_by //= "parent" if getppid() != $parent || !$telling;
  my $rin = "";
  vec($rin, $tell, 1) = 1 if $telling;
  select(my $rout = $rin, undef, undef, 0.02) if !defined $end_by && $acknowledged < $group_ints;
}
my $ended = -1;
if (!defined $end_by) {
  # The child waits, its signals still held back, for the word of this process: a Ctrl+C that came here
  # during the fork is pending here alone (a child begins with none pending), and is given to the child before
  # the word, so that it ends the child by SIGINT as its signals are let go, before the command runs. One that
  # comes during the fork comes to both, and one after it to the child itself.
  my ($go_read, $go_write) = POSIX::pipe();
  defined $go_read or exit 1;
  $child = fork();
  defined $child or exit 1;
  if ($child == 0) {
    $SIG{$_} = "DEFAULT" for (grep { !$ignored{$_} } qw(INT QUIT TERM HUP)), "CHLD";
    POSIX::close($_) for $report, $tell, $ack, $wake, $go_write;
    my $go = "";
    POSIX::_exit(1) unless (POSIX::read($go_read, $go, 1) // 0) == 1;
    POSIX::close($go_read);
    POSIX::sigprocmask(POSIX::SIG_SETMASK(), $before);
    { exec { $command[0] } @command; }
    print STDERR "$command[0]: $!\n";
    POSIX::_exit($!{ENOENT} ? 127 : 126);
  }
  POSIX::close($go_read);
  {
    my $pending = POSIX::SigSet->new;
    POSIX::sigpending($pending);
    kill "INT", $child if !$ignored{INT} && $pending->ismember($number{INT});
  }
  POSIX::write($go_write, "g", 1);
  POSIX::close($go_write);
  $ended = syscall(434, $child + 0, 0);
}
# The parent and birth of process $_[0], where it runs (not ended unreaped).
sub parent_birth {
  open(my $f, "<", "/proc/$_[0]/stat") or return ();
  my $s = <$f> // return ();
  my @f = split " ", substr($s, rindex($s, ")") + 2);
  return $f[0] eq "Z" ? () : ($f[1], $f[19]);
}
sub birth { return (parent_birth($_[0]))[1] }
# Each descendant that runs, with its birth.
sub descendants {
  my (%kids, %born, @all);
  opendir(my $dir, "/proc") or return ();
  for my $p (grep { /^\d+$/ } readdir $dir) {
    my ($parent, $b) = parent_birth($p) or next;
    push @{$kids{$parent}}, $p;
    $born{$p} = $b;
  }
  my @queue = ($$);
  while (@queue) { for (@{$kids{shift @queue} || []}) { push @all, [$_, $born{$_}]; push @queue, $_ } }
  return @all;
}
sub signal_all {
  my @signals = @_;
  for (descendants()) {
    my ($p, $b) = @$_;
    my $fd = syscall(434, $p + 0, 0);
    if ($fd >= 0) {
      if ((birth($p) // "") eq $b) { syscall(424, $fd, $_, 0, 0) for @signals; }
      POSIX::close($fd);
    } elsif ((birth($p) // "") eq $b) {
      kill $_, $p for @signals;
    }
  }
}
my $p = -1;
while (defined $child) {
  # The letters from the shell, then what is pending here, then the end of the command: each letter says
  # itself whether its INT came to this process too (kv_window_system_letter), and an INT found pending came
  # before the end was seen, or after it (and ends the check).
  my $letters = letters();
  for (came()) {
    $end_by //= $_ unless $_ eq "INT" && !defined $status;
  }
  while (($p = waitpid(-1, POSIX::WNOHANG())) > 0) { $status = $? if $p == $child; }
  told($letters);
  $end_by //= "parent" if getppid() != $parent;
  # Once the command has been reaped and nothing is left, and the shell has answered every question (so that
  # each of its INTs that came before the end has been told), or has been waited for as long as it may be.
  last if defined $status && $p < 0 && ($acknowledged >= $group_ints || defined $end_by);
  if (!defined $deadline && (defined $end_by || defined $status)) {
    signal_all(POSIX::SIGTERM(), POSIX::SIGCONT());
    $deadline = now() + $grace;
  } elsif (defined $deadline && now() >= $deadline) {
    signal_all(POSIX::SIGKILL());
  }
  my $rin = "";
  vec($rin, $tell, 1) = 1 if $telling;
  vec($rin, $ended, 1) = 1 if $ended >= 0 && !defined $status;
  select(my $rout = $rin, undef, undef, 0.02);
}
# The status: that of the command (128 + the signal that ended it), 130 where an INT ended the check, or where the
# command never ran, 128 + the signal that came before it (1 where the shell went).
my %code = (INT => 130, TERM => 143, HUP => 129);
if (($end_by // "") eq "INT") {
  $status = 130;
} elsif (!defined $status) {
  $status = $code{$end_by // ""} // 1;
} else {
  $status = ($status & 127) ? 128 + ($status & 127) : $status >> 8;
}
if (open(my $r, ">&=", $report)) { print $r "$status $answered\0"; close $r; }
{ local $SIG{PIPE} = "IGNORE"; POSIX::write($wake, "\n", 1); }
exit 0;')

# The letter of signal $1 (INT, TERM or HUP) that the shell took while its keeper runs
# (kv_window_system_at_terminal), into kv_window_system_letter: TERM "t", HUP "h"; INT "g" where it came with
# one to the keeper too (a Ctrl+C to the group), as the keeper shows it: pending there (held back,
# /proc/PID/status: the keeper leaves a Ctrl+C pending until the shell has answered its question about it), or
# asked about, the question not yet closed (the keeper closes it once it has taken the INT, a second Ctrl+C that
# came before being one pending signal with the first there); else "i", an INT to the shell alone, which ends
# the check. The letter says what holds as it is told: a Ctrl+C that came here before then makes an INT to the
# shell alone one with it.
kv_window_system_letter() {
  local line lines=() LC_ALL=C
  case "$1" in
    TERM) kv_window_system_letter=t ;;
    HUP) kv_window_system_letter=h ;;
    *)
      kv_window_system_letter=i
      if ((kv_window_system_about_int > kv_window_system_closed)); then
        kv_window_system_letter=g
      elif [ -n "$kv_window_system_keeper_pid" ]; then
        mapfile -t lines 2>/dev/null <"/proc/$kv_window_system_keeper_pid/status"
        for line in "${lines[@]}"; do
          case "$line" in
            SigPnd:* | ShdPnd:*)
              line="${line##*[[:space:]]}"
              [[ "$line" =~ ^[0-9a-f]+$ ]] && (((0x${line: -8} >> 1) & 1)) && kv_window_system_letter=g
              ;;
          esac
        done
      fi
      ;;
  esac
}

# Runs a command, a program, at the terminal before the guard (a check of what is installed, which may install with
# sudo, asking for its password there), as a shell runs a command: in the script's process group, with the terminal
# as the script has it and its standard input, output and error; returns its status. A function or a builtin is
# refused at once (status 2), as the command runs in a process of its own, which has none of the shell's functions
# and variables: shell code runs as "$BASH" -c CODE. A signal that the script began with ignored (nohup's HUP, a
# background job's INT and QUIT), or that its caller ignores, stays ignored for the command and here; INT and QUIT
# are otherwise at their defaults. A Ctrl+C reaches the command with the script and the rest of its group (a shell's
# loop that runs the script, make and its other recipes), Ctrl+Z stops it with them and fg or bg goes on, and a read
# from the terminal in the background stops the group as any command's would. It runs under kv_window_system_keeper,
# beside the shell, which looks every kv_window_system_look (20 ms) whether it still runs; INT, TERM or HUP to the
# script, alone or to its group, cuts that look short and is told to the keeper at once (kv_window_system_letter),
# and so does each question or close of the keeper and its end, which the shell reads at once (it answers each
# question then). A signal that comes before the command runs, from the keeper's first instant, ends the script by
# it, the command never run. Every Ctrl+C that comes before the keeper has seen the command's end (0.2 ms after that
# end, bench_installation_check), however many, is the command's to answer: where it ends by SIGINT, the script ends
# by SIGINT too, as a shell's loop ends when its command dies of it; where it answers with a status of its own (sudo
# at its password prompt), that status is returned. Every other INT, TERM or HUP (to the script alone, told to the
# keeper before a Ctrl+C came to it, to its group once the command has ended, after a Ctrl+C that the command
# answered too once the shell has read the keeper's close of it) ends the command and what it started (SIGTERM,
# SIGKILL once kv_window_system_grace has passed), and the script ends by that signal once they have gone. What the
# command left once it has ended, however it ended and wherever it went (a double fork, a session of its own), is
# ended as at a signal, and nothing else: what the caller or another process of its group starts meanwhile (a
# daemon, a helper's server, make's other recipe) runs on. It returns, or ends the script, only once the keeper
# has ended and been reaped. The caller's traps and job control are given back.
kv_window_system_at_terminal() {
  local status=1 child born traps monitor ignored record="" answered=0 c s told=0 words IFS=' '
  kv_window_system_hold
  traps="$kv_window_system_traps" monitor="$kv_window_system_monitor" ignored="$kv_window_system_ignored"
  kv_window_system_keeper_pid="" kv_window_system_asked=0 kv_window_system_acknowledged=0 kv_window_system_closed=0
  kv_window_system_about_int=0
  # Each signal's trap also wakes the loop below (a line on the pipe that it sleeps on), which tells the keeper
  # of it at once. The trap does no more: bash (5.2) runs it inside the loop's timed read, and when that read's
  # time runs out meanwhile, leaves the trap where it stands, for the read's end.
  for s in INT TERM HUP; do
    # shellcheck disable=SC2064 # the signal's name, now
    [[ "$ignored" == *" $s"* ]] ||
      trap "kv_window_system_signals+=' $s'; printf '\\n' >&\"\$kv_window_system_wait_writer\"" "$s"
  done
  kv_window_system_own_command "$1"
  if [ -n "$kv_window_system_own" ]; then
    echo "kv_window_system_at_terminal: $1 is the shell's own (a function or builtin), not a program; shell code runs as \"\$BASH\" -c CODE" >&2
    status=2
  elif [ -z "$kv_window_system_signals" ]; then
    # Without job control (kv_window_system_hold), so that it stays in the shell's group; its standard input
    # the shell's, where bash gives /dev/null to a command started beside it. Of this call's own descriptors
    # the keeper keeps the four it needs (which the command does not get): the command and what it starts
    # hold none of the shell's pipes open.
    { "${kv_window_system_keeper[@]}" "$kv_window_system_grace" "$kv_window_system_status_writer" \
      "$kv_window_system_tell_fd" "$kv_window_system_ask_writer" "$kv_window_system_wait_writer" "$ignored" "$@" \
      0<&0 2>&"$kv_window_system_stderr" {kv_window_system_stderr}>&- {kv_window_system_wait_fd}<&- \
      {kv_window_system_status_fd}<&- {kv_window_system_tell_writer}>&- {kv_window_system_ask_fd}<&- & } 2>/dev/null
    child=$!
    kv_window_system_keeper_pid="$child"
    disown "$child" 2>/dev/null || true
    kv_window_system_birth "$child"
    born="$kv_window_system_born"
    while kv_window_system_runs "$child" "$born" "$BASHPID" && ! read -t 0 -u "$kv_window_system_status_fd"; do
      # Each signal that came is told, once, in its turn (kv_window_system_letter); then each question of the
      # keeper is answered once it has been read, after the letters of every signal that came here before.
      # shellcheck disable=SC2206 # INT, TERM and HUP: split at spaces, never globbed
      words=($kv_window_system_signals)
      while ((told < ${#words[@]})); do
        kv_window_system_letter "${words[told]}"
        printf %s "$kv_window_system_letter" >&"$kv_window_system_tell_writer"
        told=$((told + 1))
      done
      while LC_ALL=C read -t 0 -u "$kv_window_system_ask_fd"; do
        LC_ALL=C IFS= read -r -d '' -N 1 -u "$kv_window_system_ask_fd" c || true
        case "$c" in
          c) kv_window_system_closed=$((kv_window_system_closed + 1)) ;;
          q) kv_window_system_asked=$((kv_window_system_asked + 1)) kv_window_system_about_int=$((kv_window_system_about_int + 1)) ;;
          *) kv_window_system_asked=$((kv_window_system_asked + 1)) ;;
        esac
      done
      while ((kv_window_system_acknowledged < kv_window_system_asked)); do
        printf a >&"$kv_window_system_tell_writer"
        kv_window_system_acknowledged=$((kv_window_system_acknowledged + 1))
      done
      # A wait of kv_window_system_look, which a signal's trap cuts short, and so does the keeper, each time
      # it asks, closes a question or ends: the shell hears each at once, not at its next look.
      read -r -t "$kv_window_system_look" -u "$kv_window_system_wait_fd" _ || true
    done
    # The keeper writes its status and wakes the shell as its last acts, and ends after them: the shell waits
    # for that end, and for bash to have reaped it (as it reaps every child as it ends, a disowned one too),
    # however the check ends, so that nothing of it outlives the call, nor is left to another reaper. The
    # looks are a millisecond apart: the end comes at once, and no other word of the keeper's will wake them.
    while kv_window_system_is "$child" "$born" "$BASHPID"; do
      read -r -t 0.001 -u "$kv_window_system_wait_fd" _ || true
    done
    kv_window_system_keeper_pid=""
    # Its status comes through the pipe, not from bash's wait builtin (kv_window_system_beside): whole there
    # once it has ended.
    if read -r -t 0 -u "$kv_window_system_status_fd"; then
      IFS= read -r -d '' -u "$kv_window_system_status_fd" record || true
    fi
    if [[ "$record" =~ ^([0-9]+)\ ([0-9]+)$ ]]; then
      status="${BASH_REMATCH[1]}"
      # A Ctrl+C that the command answered with a status of its own is passed over, as a shell passes it over.
      ((status == 128 + 2)) || answered="${BASH_REMATCH[2]}"
    fi
  fi
  kv_window_system_keeper_pid=""
  kv_window_system_let_go "$traps" "$monitor" "$ignored" "$answered"
  return "$status"
}

# Whether command $1 is the shell's own, a function or a builtin (which bash runs before a program of its
# name), into kv_window_system_own: it then runs in a child shell, not as a program. type's answer comes
# through the status pipe, a few words, far less than it holds.
kv_window_system_own_command() {
  local kind
  kv_window_system_own=""
  if declare -F -- "$1" >/dev/null; then
    kv_window_system_own=1
    return 0
  fi
  { type -at -- "$1"; echo .; } 1>&"$kv_window_system_status_writer" 2>/dev/null
  while IFS= read -r -u "$kv_window_system_status_fd" kind && [ "$kind" != . ]; do
    [ "$kind" != builtin ] || kv_window_system_own=1
  done
}

kv_window_system_run() {
  # An interactive shell takes Ctrl+C itself even where it began with SIGINT ignored (it cannot trap it then,
  # nor ignore it), and throws what runs back to its prompt: the run would stop halfway, its folder left, its
  # traps standing and job control off. There the run is a subshell of its own, which has SIGINT ignored as the
  # shell began with it, a foreground job under job control as any command the shell runs: a Ctrl+C ends
  # nothing, and the run goes to its end. The subshell takes the terminal in its first moment and sets its
  # signals as the shell began with them only after: a Ctrl+C in between comes to a handler of the
  # interactive shell, which throws the line back to its prompt (status 130) once the run has ended or been
  # cut off, as it does for any command it starts. The run has begun once its folder is made.
  if [[ "$-" == *i* ]] && [ "$(trap -p INT)" = "trap -- '' SIGINT" ]; then
    (kv_window_system_run_here "$@")
    return
  fi
  kv_window_system_run_here "$@"
}

kv_window_system_run_here() {
  local status=1 dir="" tmp count end traps monitor ignored born="" answered="" tries child made waited
  # Then, before anything runs: the run's traps, so that no signal finds the shell's own handling of it, which
  # would end it at once (kv_window_system_hold).
  kv_window_system_hold
  traps="$kv_window_system_traps" monitor="$kv_window_system_monitor" ignored="$kv_window_system_ignored"
  local defaults=("${kv_window_system_defaults[@]}")
  local wait_fd="$kv_window_system_wait_fd" wait_writer="$kv_window_system_wait_writer"
  local keep_err="$kv_window_system_stderr" status_fd="$kv_window_system_status_fd" status_writer="$kv_window_system_status_writer"
  # The folder's name is chosen here, not by a command whose output a signal may cut off: it can be removed
  # whatever has come. An absolute path, whatever TMPDIR holds. Only a name that another has taken is
  # passed over: a full disk or inode table, a quota or a read-only file system stays as it is however
  # often the folder is tried, and ends the run at once, saying why in mkdir's own words.
  tmp="${TMPDIR:-/tmp}"
  [[ "$tmp" == /* ]] || tmp="$PWD/$tmp"
  made=1 tries=0 kv_window_system_reason=""
  while ((made == 1)) && [ -z "$kv_window_system_reason" ] && ((tries++ < 100)); do
    dir="$tmp/kv-run.$BASHPID.$RANDOM"
    made=0
    kv_window_system_make "$dir" 700 "$wait_fd" || made=$?
  done
  ((made == 1)) &&
    echo "No folder for the run can be made in TMPDIR ($tmp): ${kv_window_system_reason:-every name tried was taken}" >&2
  ((made == 0)) || dir=""
  made=0
  [ -z "$dir" ] || kv_window_system_make "$dir/tmp" "" "$wait_fd" || made=$?
  if ((made != 0)); then
    ((made == 2)) || echo "No folder for the run can be made in TMPDIR ($tmp): ${kv_window_system_reason:-its name was taken}" >&2
  elif [ -n "$dir" ] && [ -z "$kv_window_system_signals" ]; then
    # A process group of its own, so that what the command starts can be ended with it, and INT and QUIT at
    # their defaults where the caller does not ignore them (bash ignores both in a command started in the
    # background without job control). A program is started in
    # a session of its own too, without a controlling terminal: one that asks the terminal for a line (sudo
    # for its password) fails at once, where a background group of the terminal would be stopped by it, and
    # stay stopped, what is typed meanwhile echoed. A function or a builtin (eval, source, exit, let: setsid
    # cannot run them) runs in a subshell, which cannot leave the session: a background job of the terminal,
    # its standard input not the terminal; its status is the one the command gives there. Job control is off
    # here (kv_window_system_hold), so that setsid is no group's leader and makes its session in place.
    kv_window_system_own_command "$1"
    if [ -z "$kv_window_system_own" ]; then
      {
        TMPDIR="$dir/tmp" env "${defaults[@]}" setsid -- "$@" </dev/null 2>&"$kv_window_system_stderr" \
          {kv_window_system_stderr}>&- &
      } 2>/dev/null
      child=$!
      # Signals go on to its group once it leads one: until then, its number names no group.
      kv_window_system_birth "$child"
      born="$kv_window_system_born"
      while kv_window_system_runs "$child" "$born" "$BASHPID" && [ "${kv_window_system_stat[2]}" != "$child" ]; do
        kv_window_system_pause "$wait_fd" 0.001
      done
    else
      set -m
      { TMPDIR="$dir/tmp" "$@" </dev/null 2>&"$kv_window_system_stderr" {kv_window_system_stderr}>&- & } 2>/dev/null
      child=$!
      set +m
      kv_window_system_birth "$child"
      born="$kv_window_system_born"
    fi
    # Bash's wait builtin is never where a signal finds the shell: bash 5.2 breaks ("double free", status
    # 134, the child left to run on) when a second trapped signal comes while the first one's trap runs
    # inside it. The shell looks every 20 ms whether the child still runs, in a timed read between, and waits
    # for it only once it has ended, for its status (which bash keeps once it has reaped it). A signal that
    # comes during that wait cuts it short: it is made again, so that a child slow to end at a signal is
    # waited for to its end.
    waited=""
    while [ -z "$waited" ]; do
      kv_window_system_forward "$child"
      # A Ctrl+C given on can be passed over: a shell that gets SIGINT while it waits for a command that
      # then ends of itself (status 0) takes the command to have answered the key, and goes on. A child
      # that still runs kv_window_system_grace after the INT is given SIGTERM, which no shell passes over
      # (one whose exit has begun keeps it until its exit is done).
      if [ "$kv_window_system_forwarded" = INT ] && [ -z "$answered" ]; then
        answered=1
        kv_window_system_clock
        end=$((kv_window_system_now + kv_window_system_grace * 1000000))
        if kv_window_system_outlives "$child" "$born" "$BASHPID" "$end" "$wait_fd" &&
          kv_window_system_runs "$child" "$born" "$BASHPID"; then
          { kill -TERM -- "-$child"; kill -CONT -- "-$child"; } 2>/dev/null || true
        fi
      fi
      if kv_window_system_runs "$child" "$born" "$BASHPID"; then
        kv_window_system_pause "$wait_fd" 0.02
      else
        count="${#kv_window_system_signals}"
        status=0
        wait "$child" || status=$?
        [ "$count" != "${#kv_window_system_signals}" ] || waited=1
      fi
    done
    # Its status taken, it leaves the job table, where bash may keep one started under job control as done
    # (and an interactive shell say so).
    disown "$child" 2>/dev/null || true
    # What the child left in its group (all of it, where a signal ended the child before its own exit ran).
    kv_window_system_end_group "$child" "" "$wait_fd"
  fi
  [ -z "$dir" ] || kv_window_system_beside "$wait_fd" rm -rf -- "$dir" || kv_window_system_remove "$dir"
  # Whatever a command of the run left in the shared names, the pipes of this run are closed.
  kv_window_system_wait_fd="$wait_fd" kv_window_system_wait_writer="$wait_writer"
  kv_window_system_stderr="$keep_err"
  kv_window_system_status_fd="$status_fd" kv_window_system_status_writer="$status_writer"
  kv_window_system_let_go "$traps" "$monitor" "$ignored" 0
  return "$status"
}

# True in the child that the guard started (its parent the guard, not a tool run by a guarded tool): what a
# tool does before its guard, the guard's child need not do again.
kv_window_system_guarded() {
  [ "${KV_WINDOW_SYSTEM_GUARD:-}" = "$PPID" ]
}

kv_window_system_guard() {
  if kv_window_system_guarded; then
    export -n KV_WINDOW_SYSTEM_GUARD
    unset KV_WINDOW_SYSTEM_GUARD
    return 0
  fi
  local status=0
  KV_WINDOW_SYSTEM_GUARD="$BASHPID" kv_window_system_run "$BASH" "$0" "$@" || status=$?
  exit "$status"
}

# The exit's trap (kv_window_system_on_exit). INT, TERM and HUP keep their default, which ends the shell
# through this trap once it has run (a trap of their own would be read by bash 5.2 amid whatever it was
# doing, a command substitution too, and fail there). Signals that come while it runs are kept, not taken:
# the caller's command and the stop each run to their end (a second Ctrl+C would otherwise end the shell in
# the middle, its folders left). One that came, INT before TERM before HUP, ends the shell by it once both
# are done, where no signal began the exit (one that did ends it by itself).
kv_window_system_exit() {
  # Only in the shell that set it. A child that bash has just forked (for a command, a command substitution, a
  # server started with &) and that INT, TERM or HUP finds before bash has set its signals for it runs its
  # parent's exit as its own: the exit would then run twice at once, the caller's command too, and two stops
  # would end the same servers and remove the same folder side by side. The child ends by the signal once this
  # has returned, as it would have at its default, and the shell's own exit does the rest. Bash says "wait_for:
  # No record of process" in such a child once the first command of the trap has run: that command's standard
  # error is /dev/null.
  { local status=$? s; [ "$BASHPID" = "$kv_window_system_exit_shell" ]; } 2>/dev/null || return "$status"
  kv_window_system_clear_read_timer
  # Job control as the caller had it, where the signal that began the exit came while the caller's traps were
  # listed (kv_window_system_list_traps turns it on for its lister): under it, bash would say "[1]+ Terminated"
  # of each server that the stop ends.
  if [ -n "$kv_window_system_monitor_lent" ]; then
    kv_window_system_monitor_lent=""
    set +m
  fi
  kv_window_system_late=""
  for s in INT TERM HUP; do
    trap "kv_window_system_late+=' $s'" "$s"
  done
  kv_window_system_exiting=1
  if [ ${#kv_window_system_exit_command[@]} -gt 0 ]; then
    "${kv_window_system_exit_command[@]}" || true
  fi
  kv_window_system_stop
  for s in INT TERM HUP; do
    if [[ "$kv_window_system_late" == *" $s"* ]]; then
      trap - "$s"
      kill -s "$s" "$BASHPID"
    fi
  done
  trap - INT TERM HUP
  return "$status"
}

kv_window_system_on_exit() {
  kv_window_system_exit_command=("$@")
  kv_window_system_exit_shell="$BASHPID"
  trap kv_window_system_exit EXIT
}

# Reads one whole line from the fifo open on descriptor $1 into kv_window_system_line, which process $2 (a
# child of this shell, born at $3) is to write, for at most kv_window_system_seconds. On failure
# kv_window_system_line holds what came of the line (shown as kv_window_system_show shows it) and kv_window_system_failure says why: how the process ended (its status
# or signal; kv_window_system_ended is then set, the process reaped), the deadline, or a line longer than
# any it may write.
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
  local fd="$1" pid="$2" born="$3" c ended="" status=0 left LC_ALL=C deadline line_bytes=()
  kv_window_system_ended=""
  kv_window_system_clock
  deadline=$((kv_window_system_now + kv_window_system_seconds * 1000000))
  kv_window_system_line=""
  kv_window_system_failure=""
  while :; do
    if read -t 0 -u "$fd"; then
      if IFS= read -r -d '' -n 1 -u "$fd" c; then
        if [ "$c" = $'\n' ]; then
          kv_window_system_show line_bytes
          kv_window_system_line="$kv_window_system_text"
          return 0
        fi
        if ((${#line_bytes[@]} == kv_window_system_line_max)); then
          kv_window_system_failure="it wrote more than $kv_window_system_line_max bytes with no line end"
          break
        fi
        line_bytes+=("$c")
      fi
    elif [ -n "$ended" ]; then
      # What it wrote before it ended was in the fifo when its end was seen, and has been read.
      wait "$pid" 2>/dev/null || status=$?
      if ((status > 128)) && kill -l "$((status - 128))" >/dev/null 2>&1; then
        kv_window_system_failure="it was ended by signal SIG$(kill -l "$((status - 128))") (status $status)"
      else
        kv_window_system_failure="it ended with status $status"
      fi
      kv_window_system_ended=1
      break
    elif ! kv_window_system_runs "$pid" "$born" "$BASHPID"; then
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
  kv_window_system_show line_bytes
  kv_window_system_line="$kv_window_system_text"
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
  kv_window_system_gone=""
  # An absolute path, whatever TMPDIR holds: openbox runs its start command in HOME, where a relative one
  # names no fifo.
  local tmp="${TMPDIR:-/tmp}"
  [[ "$tmp" == /* ]] || tmp="$PWD/$tmp"
  kv_window_system_dir="$(mktemp -d "$tmp/kv-window-system.XXXXXX")" || return 1
  local dir="$kv_window_system_dir"
  mkfifo "$dir/display" "$dir/ready" "$dir/never" || { kv_window_system_stop; return 1; }
  # Opened at both ends here, so that neither open waits for the other side and a server that dies before
  # writing leaves the read to see its end; never is never written: a timed read of it is a wait.
  local display_fd ready_fd
  exec {display_fd}<>"$dir/display" {ready_fd}<>"$dir/ready" {kv_window_system_never}<>"$dir/never"
  Xvfb -displayfd 3 -screen 0 1600x1000x24 "${fbdir[@]}" -br -nolisten tcp 3>"$dir/display" \
    >"$dir/xvfb.log" 2>&1 </dev/null &
  kv_window_system_xvfb=$!
  kv_window_system_parent="$BASHPID"
  kv_window_system_birth "$kv_window_system_xvfb"
  kv_window_system_xvfb_born="$kv_window_system_born"
  if kv_window_system_await "$display_fd" "$kv_window_system_xvfb" "$kv_window_system_xvfb_born" && [[ "$kv_window_system_line" =~ ^[0-9]+$ ]]; then
    number="$kv_window_system_line"
  elif [ -z "$kv_window_system_failure" ]; then
    kv_window_system_failure="it wrote \"$kv_window_system_line\", not a display number"
  fi
  if [ -z "$number" ]; then
    echo "The virtual X server did not start ($kv_window_system_failure); its log: $(kv_window_system_log_tail "$dir/xvfb.log")" >&2
    exec {display_fd}<&- {ready_fd}<&- {kv_window_system_never}<&-
    [ -z "$kv_window_system_ended" ] || kv_window_system_xvfb=""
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
  kv_window_system_birth "$kv_window_system_wm"
  kv_window_system_wm_born="$kv_window_system_born"
  local ready=""
  if kv_window_system_await "$ready_fd" "$kv_window_system_wm" "$kv_window_system_wm_born"; then
    ready="$kv_window_system_line"
    [ "$ready" = ready ] || kv_window_system_failure="it wrote \"$ready\", not ready"
  fi
  exec {display_fd}<&- {ready_fd}<&- {kv_window_system_never}<&-
  if [ "$ready" != ready ]; then
    echo "The window manager did not start on $DISPLAY ($kv_window_system_failure); its log: $(kv_window_system_log_tail "$dir/openbox.log")" >&2
    [ -z "$kv_window_system_ended" ] || kv_window_system_wm=""
    kv_window_system_stop
    return 1
  fi
  return 0
}
