#!/usr/bin/env -S --block-signal=INT,TERM,HUP python3
"""Ends the program with a signal at its start and counts the ends that changed the user's window places.

Each run gives the program folders of its own (HOME and the XDG folders). SIGTERM, SIGHUP and SIGINT in turn
are sent a random time, 0 to MAXMS ms, after the program's handlers stand (seen in /proc as the three
signals caught). The program runs on the X server DISPLAY (start one with
`Xvfb :71 -screen 0 1280x1024x24 -nolisten tcp &`, and a window manager on it, `DISPLAY=:71 openbox &`, or
none). Prints each run that went wrong, then the totals and the load.

  tools/end-at-start-places.py PROGRAM DISPLAY RUNS WORKERS MAXMS [SEED] [--kind=KIND] [--no-box]

  PROGRAM  the program (build/test/src/app/Kelvandrite)
  WORKERS  programs run side by side
  --kind   the places file the run starts with, each kind in turn when none is named (all):
             lf2     hand-written, two records with LF line ends (palette 400,300, Instrument Connection
                     220,130)
             larger  hand-written, a palette place from a larger screen than this one (3000,2000)
             own     the program's own nine records (palette 400,300, each window a place of its own)
             none    no places file
  (default) a folder stands where the preferences file should be, so that the start shows its message box and
           the signal answers it, before the start has read the places: the end must leave the file as it
           was, by bytes and by inode (and ctime), and make none where there was none. Any change counts.
  --no-box the preferences file is missing instead, so that the start goes on and the end comes while the
           palette maps, or later: the palette's record must be the place it started at (an end may rewrite
           the file, with the same place). Counts the palette's moves.
  --show-stderr  prints the program's standard error after each run that went wrong.
  RACE_CPUS=3,4 in the environment runs the programs on those processors only, so that many workers make
           them busy (a busy machine) without loading the rest of the machine.
"""
import signal

# INT, TERM and HUP are held back (blocked) from the first instant, by env as the first line starts Python (and
# from here where Python was started by hand), so that one that comes while Python starts is not taken as
# KeyboardInterrupt: it ends the tool by its default, saying nothing, once let through.
HELD = [signal.SIGINT, signal.SIGTERM, signal.SIGHUP]
signal.pthread_sigmask(signal.SIG_BLOCK, HELD)

import os, random, shutil, subprocess, sys, tempfile, threading, time

# The tool runs as every tool does, under the guard of scripts/window-system.sh (kv_window_system_run): a child
# in a session of its own with TMPDIR a folder of the run's own, where the programs' folders are made. INT, TERM
# or HUP to the tool, alone or to its group, goes on to the child's group: the tool ends by it, saying nothing
# more, once what it started has gone (SIGTERM, SIGKILL 3 s later) and the folder with it. The guard's shell
# begins as one started by a shell does: INT at its default (where the caller does not ignore it), SIGPIPE and
# SIGXFSZ too (Python ignores both), none of the three held back, so that one held until now ends this process
# by its default before the shell runs. The child begins with the three held back as well.
HERE = os.path.dirname(os.path.abspath(__file__))
if os.environ.get("KV_WINDOW_SYSTEM_GUARD") != str(os.getppid()):
    if signal.getsignal(signal.SIGINT) is signal.default_int_handler:
        signal.signal(signal.SIGINT, signal.SIG_DFL)
    for s in (signal.SIGPIPE, signal.SIGXFSZ):
        signal.signal(s, signal.SIG_DFL)
    signal.pthread_sigmask(signal.SIG_UNBLOCK, HELD)
    os.execvp("bash", ["bash", "-c", '. "$0" && KV_WINDOW_SYSTEM_GUARD="$BASHPID" kv_window_system_run "$@"',
                       os.path.join(HERE, "..", "scripts", "window-system.sh"),
                       "env", "--block-signal=INT,TERM,HUP", sys.executable, os.path.abspath(__file__)] + sys.argv[1:])
del os.environ["KV_WINDOW_SYSTEM_GUARD"]
# Each of the three ends the child by its default (INT where the caller does not ignore it). Nothing is held
# back from here on, in the child and in the threads it starts, which start the programs.
if signal.getsignal(signal.SIGINT) is signal.default_int_handler:
    signal.signal(signal.SIGINT, signal.SIG_DFL)
signal.pthread_sigmask(signal.SIG_SETMASK, [])

args = [a for a in sys.argv[1:] if not a.startswith("--")]
options = [a for a in sys.argv[1:] if a.startswith("--")]
PROGRAM, DISPLAY, RUNS, WORKERS, MAXMS = args[0], args[1], int(args[2]), int(args[3]), float(args[4])
SEED = int(args[5]) if len(args) > 5 else 1
KIND = next((o.split("=", 1)[1] for o in options if o.startswith("--kind=")), "all")
BOX = "--no-box" not in options
SHOW_STDERR = "--show-stderr" in options
PROG_REAL = os.path.realpath(PROGRAM)

USER_PLACES = [("WinInstrument", 220, 130), ("WinMeasChartEmisMon", 260, 160), ("WinMeasChartRefl", 270, 170),
               ("WinMeasChartTrans", 280, 180), ("WinMeasSpecEmis", 290, 190), ("WinMeasSpecEmisMon", 300, 200),
               ("WinMeasSpecRefl", 310, 210), ("WinMeasSpecTrans", 320, 220), ("WinTools", 400, 300)]
# As the program writes them: every record, in its order, CR LF.
OWN = b"".join(b"%s\t%d\t%d\r\n" % (n.encode(), l, t) for n, l, t in USER_PLACES)
FILES = {"lf2": b"WinTools\t400\t300\nWinInstrument\t220\t130\n", "larger": b"WinTools\t3000\t2000\n",
         "own": OWN, "none": None}
KINDS = list(FILES) if KIND == "all" else [KIND]
SIGNALS = [signal.SIGTERM, signal.SIGHUP, signal.SIGINT]


def handlers_stand(pid, sig):
    try:
        if os.path.realpath("/proc/%d/exe" % pid) != PROG_REAL:
            return False
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("SigCgt:") and int(line.split()[1], 16) & (1 << (sig - 1)):
                    return True
    except OSError:
        pass
    return False


def seen(path):
    """The file as the end may leave it: its bytes and which file it is; None where there is none."""
    try:
        st = os.lstat(path)
        with open(path, "rb") as f:
            return f.read(), st.st_ino, st.st_ctime_ns
    except FileNotFoundError:
        return None


def palette_of(content):
    """The palette's record in the file's bytes, as the program reads it (the last one), or None."""
    place = None
    for line in (content or b"").replace(b"\r\n", b"\n").replace(b"\r", b"\n").split(b"\n"):
        f = line.split(b"\t")
        if f[0].lower() == b"wintools" and len(f) >= 3:
            place = (int(f[1]), int(f[2]))
    return place


def one_run(i, rng):
    sig = SIGNALS[i % 3]
    kind = KINDS[(i // 3) % len(KINDS)]
    delay = rng.uniform(0, MAXMS) / 1000.0
    home = tempfile.mkdtemp(prefix="kvrace")
    try:
        for sub in ("config", "data", "state", "run"):
            os.mkdir(os.path.join(home, sub))
        os.chmod(os.path.join(home, "run"), 0o700)
        if BOX:
            os.mkdir(os.path.join(home, "config", "Kelvandrite 5 Preferences"))  # unreadable: a folder
        # Qt's application-data folder for the organisation and application main() names.
        places_dir = os.path.join(home, "data", "Kelvandrite", "Kelvandrite")
        os.makedirs(places_dir)
        places = os.path.join(places_dir, "Kelvandrite 6 Windows")
        if FILES[kind] is not None:
            with open(places, "wb") as f:
                f.write(FILES[kind])
        before = seen(places)
        env = dict(os.environ, HOME=home, DISPLAY=DISPLAY, QT_QPA_PLATFORM="xcb",
                   XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_DATA_HOME=os.path.join(home, "data"),
                   XDG_STATE_HOME=os.path.join(home, "state"), XDG_RUNTIME_DIR=os.path.join(home, "run"))
        err = open(os.path.join(home, "stderr"), "wb")
        # The program starts as from a clean shell: every signal at its default (env resets them, as the tool
        # keeps one its caller ignores, nohup's HUP, and Python ignores SIGPIPE and SIGXFSZ), none held back
        # (the worker's mask, which is empty), its input and output /dev/null, its standard error the run's
        # file. subprocess starts it (no Python runs between its fork and the exec, so the other workers'
        # threads and their locks do not matter); glibc's posix_spawn would leave its own two signals, 32 and
        # 33, ignored.
        argv = [PROGRAM]
        if os.environ.get("RACE_CPUS"):
            argv = ["taskset", "-c", os.environ["RACE_CPUS"], PROGRAM]
        program = subprocess.Popen(["env", "--default-signal"] + argv, env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=err)
        pid = program.pid
        err.close()
        t0 = time.monotonic()
        # A program that ends before its handlers stand (one that cannot be run: env's status 127) is not
        # waited for; and one that has ended is never signalled, as its number may be another's once reaped.
        while not handlers_stand(pid, sig) and program.poll() is None and time.monotonic() - t0 < 60:
            time.sleep(0.00005)
        if program.returncode is None:
            time.sleep(delay)
            program.send_signal(sig)
        status, t1 = None, time.monotonic()
        while time.monotonic() - t1 < 60:
            if program.poll() is not None:
                status = program.returncode
                break
            time.sleep(0.002)
        if status is None:
            program.kill(); program.wait()
            status = "hung"
        after = seen(places)
        with open(os.path.join(home, "stderr"), "rb") as f:
            said = f.read()
        return sig, kind, delay, status, before, after, said
    finally:
        shutil.rmtree(home, ignore_errors=True)


results = []
lock = threading.Lock()
counter = iter(range(RUNS))


def worker(w):
    rng = random.Random(SEED * 1000 + w)
    while True:
        with lock:
            i = next(counter, None)
        if i is None:
            return
        r = one_run(i, rng)
        with lock:
            results.append(r)


threads = [threading.Thread(target=worker, args=(w,)) for w in range(WORKERS)]
for t in threads: t.start()
for t in threads: t.join()

def fault(r):
    sig, kind, delay, status, before, after, said = r
    if status != 0:
        return "status %s" % status
    if BOX:
        if after != before:
            return "places file %s" % ("made" if before is None else "gone" if after is None else
                                       "rewritten" if after[0] != before[0] else "replaced by the same bytes")
        return None
    # Without the box the end may write the places it read: the palette's own place must stand.
    wanted = palette_of(before[0]) if before else None
    got = palette_of(after[0]) if after else None
    if kind in ("lf2", "own") and got is not None and got != wanted:
        return "palette moved %s -> %s" % (wanted, got)
    return None


faults = [(r, fault(r)) for r in results]
for r, why in faults:
    if why:
        sig, kind, delay, status, before, after, said = r
        print("%s %s at %.1f ms: %s, file %r" % (kind, signal.Signals(sig).name, delay * 1000, why,
                                                 after[0] if after else None))
        if SHOW_STDERR:
            print(said.decode(errors="replace"))
for kind in KINDS:
    mine = [(r, why) for r, why in faults if r[1] == kind]
    print("%s: runs %d, %s %d, status not 0 %d, box's text on stderr %d" % (
        kind, len(mine), "file changed" if BOX else "palette moved",
        sum(1 for r, why in mine if why and not why.startswith("status")),
        sum(1 for r, why in mine if r[3] != 0),
        sum(1 for r, why in mine if b"preferences file could not be read" in r[6])))
print("runs %d, %s %d" % (len(results), "box" if BOX else "no box", sum(1 for r, why in faults if why)))
with open("/proc/loadavg") as f:
    print("load", f.read().strip())
