#!/usr/bin/env python3
"""Ends the program with a signal while its start waits on the message about an unreadable preferences file,
and counts the ends that changed the user's window places.

Each run gives the program folders of its own (HOME and the XDG folders): a folder where the preferences
file should be, so that the start shows its message box, and a window-places file holding the user's places
(tool palette 400,300, Instrument Connection 220,130, each measurement window a place of its own). SIGTERM,
SIGHUP and SIGINT in turn are sent a random time, 0 to MAXMS ms, after the program's first line (seen in /proc
as the three signals held or caught: the program holds them from its first line). The program runs on the
X server DISPLAY (start one with `Xvfb :71 -screen 0 1280x1024x24 -nolisten tcp &`, and a window manager on
it, `DISPLAY=:71 openbox &`, or none). Prints each run whose end changed the places file or whose status was
not 0, then the totals and the load.

  tools/end-at-start-places.py PROGRAM DISPLAY RUNS WORKERS MAXMS [SEED]

  PROGRAM  the program (build/test/src/app/Kelvandrite)
  WORKERS  programs run side by side
  RACE_CPUS=3,4 in the environment runs the programs on those processors only, so that many workers make
           them busy (a busy machine) without loading the rest of the machine.
"""
import os, random, shutil, signal, sys, tempfile, threading, time

PROGRAM, DISPLAY, RUNS, WORKERS, MAXMS = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), float(sys.argv[5])
SEED = int(sys.argv[6]) if len(sys.argv) > 6 else 1
PROG_REAL = os.path.realpath(PROGRAM)

USER_PLACES = [("WinInstrument", 220, 130), ("WinMeasChartEmisMon", 260, 160), ("WinMeasChartRefl", 270, 170),
               ("WinMeasChartTrans", 280, 180), ("WinMeasSpecEmis", 290, 190), ("WinMeasSpecEmisMon", 300, 200),
               ("WinMeasSpecRefl", 310, 210), ("WinMeasSpecTrans", 320, 220), ("WinTools", 400, 300)]
# As the program writes them: every record, in its order, CR LF, so that an end after the start has read them
# writes the same bytes back.
PLACES = b"".join(b"%s\t%d\t%d\r\n" % (n.encode(), l, t) for n, l, t in USER_PLACES)
SIGNALS = [signal.SIGTERM, signal.SIGHUP, signal.SIGINT]


def first_line_ran(pid, sig):
    try:
        if os.path.realpath("/proc/%d/exe" % pid) != PROG_REAL:
            return False
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith(("SigBlk:", "SigCgt:")) and int(line.split()[1], 16) & (1 << (sig - 1)):
                    return True
    except OSError:
        pass
    return False


def one_run(i, rng):
    sig = SIGNALS[i % 3]
    delay = rng.uniform(0, MAXMS) / 1000.0
    home = tempfile.mkdtemp(prefix="kvrace")
    try:
        for sub in ("config", "data", "state", "run"):
            os.mkdir(os.path.join(home, sub))
        os.chmod(os.path.join(home, "run"), 0o700)
        os.mkdir(os.path.join(home, "config", "Kelvandrite 5 Preferences"))  # unreadable: a folder
        # Qt's application-data folder for the organisation and application main() names.
        places_dir = os.path.join(home, "data", "Kelvandrite", "Kelvandrite")
        os.makedirs(places_dir)
        places = os.path.join(places_dir, "Kelvandrite 6 Windows")
        with open(places, "wb") as f:
            f.write(PLACES)
        env = dict(os.environ, HOME=home, DISPLAY=DISPLAY, QT_QPA_PLATFORM="xcb",
                   XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_DATA_HOME=os.path.join(home, "data"),
                   XDG_STATE_HOME=os.path.join(home, "state"), XDG_RUNTIME_DIR=os.path.join(home, "run"))
        err = open(os.path.join(home, "stderr"), "wb")
        pid = os.fork()
        if pid == 0:
            try:
                if os.environ.get("RACE_CPUS"):
                    os.sched_setaffinity(0, {int(c) for c in os.environ["RACE_CPUS"].split(",")})
                for s in SIGNALS + [signal.SIGPIPE]:
                    signal.signal(s, signal.SIG_DFL)
                signal.pthread_sigmask(signal.SIG_UNBLOCK, SIGNALS + [signal.SIGPIPE])
                fd = os.open("/dev/null", os.O_RDWR)
                os.dup2(fd, 0); os.dup2(fd, 1); os.dup2(err.fileno(), 2)
                os.execve(PROGRAM, [PROGRAM], env)
            finally:
                os._exit(127)
        err.close()
        t0 = time.monotonic()
        while not first_line_ran(pid, sig) and time.monotonic() - t0 < 60:
            time.sleep(0.00005)
        time.sleep(delay)
        os.kill(pid, sig)
        status, t1 = None, time.monotonic()
        while time.monotonic() - t1 < 60:
            got, st = os.waitpid(pid, os.WNOHANG)
            if got == pid:
                status = os.waitstatus_to_exitcode(st)
                break
            time.sleep(0.002)
        if status is None:
            os.kill(pid, signal.SIGKILL); os.waitpid(pid, 0)
            status = "hung"
        with open(places, "rb") as f:
            after = f.read()
        with open(os.path.join(home, "stderr"), "rb") as f:
            said = f.read()
        return sig, delay, status, after, said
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

changed = [r for r in results if r[3] != PLACES]
bad_status = [r for r in results if r[2] != 0]
box_said = sum(1 for r in results if b"preferences file could not be read" in r[4])
for sig, delay, status, after, said in results:
    if after != PLACES or status != 0:
        print("%s at %.1f ms: status %s, file %s" % (signal.Signals(sig).name, delay * 1000, status,
              "unchanged" if after == PLACES else repr(after)))
first = [r for r in changed if b"\t151\t40\r\n" in r[3] or b"WinTools\t0\t" in r[3]]
print("runs %d, positions file changed %d (to the program's first places %d, otherwise %d), status not 0 %d, "
      "box's text on stderr %d" % (len(results), len(changed), len(first), len(changed) - len(first), len(bad_status), box_said))
with open("/proc/loadavg") as f:
    print("load", f.read().strip())
