// What the thread sanitizer is told before main, built into every test program of a ThreadSanitizer build and
// into the program itself, which tests start as a user does.
#include <dlfcn.h>
#include <sched.h>
#include <sys/types.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

// Qt is not built with the sanitizer: its own threads (the pool behind QImage's scaling and
// conversions) hand work over through futexes that the sanitizer cannot see, so every access on either side
// looks unordered. Those threads also allocate through GLib (each has its event dispatcher), whose locks are
// futexes too. Races with one of Qt's or GLib's frames on a stack are left out; the program's own worker
// threads (std::thread, ordered by std::mutex) are watched in full.
extern "C" __attribute__((visibility("default"), used)) const char* __tsan_default_suppressions() {
  return "race:libQt6*\nrace:libglib-2.0*\n";
}

// Every report is shown, and the test program's exit code says whether there was any. Tests that start
// another program (pdftoppm for a report's pages) fork while threads run; the child only starts that program.
//
// ignore_noninstrumented_modules=1: the accesses made inside Qt, GLib, fontconfig and the other libraries
// that are not built with the sanitizer, and the calls they make to the sanitizer's interceptors (memcpy,
// memset), are not watched. The suppressions above drop a report of Qt's frames only once it is made, and each
// report is first held against every address reported before it: a window test made hundreds of thousands,
// and the memcpy of QImage::copy over a 25 MB report picture (Graph2D::GraphPicture), whose words the
// sanitizer last saw written on another thread with nothing between the two that it can see, makes one for
// every word, so that that test (CaptionWidth.LightingWindowShowsEveryCaptionAndValueWhole) ran for more than
// ten minutes and the rest of the app tests for six. The program's own code is built with the sanitizer and watched in full.
// Set in the program rather than in ctest's environment, so that a test program run by hand behaves the
// same; TSAN_OPTIONS still overrides any of them.
extern "C" __attribute__((visibility("default"), used)) const char* __tsan_default_options() {
  return "halt_on_error=0:exitcode=66:second_deadlock_stack=1:die_after_fork=0:ignore_noninstrumented_modules=1";
}

// Qt's QProcess starts a program through a clone that shares the parent's memory and stops the parent until
// the child has exec'd (CLONE_VM | CLONE_VFORK, forkfd's vforkfd). The sanitizer's clone takes every clone
// for a fork: the child runs the sanitizer's after-fork code, which in the child of a process with threads
// turns on, for the thread that forked, the ignores meant for a copy that will only exec. With the memory
// shared, that thread is the parent's own: from then on the sanitizer sees none of its locks and unlocks,
// nor its writes, and reports none of its races. Every hand-over from that thread to another (the
// user-interface thread giving a run to the worker pool) then shows as a race against what it wrote before
// the clone, while its own later races go unseen. So in these programs such a clone is made a fork-like one
// (its own copy of the memory, the parent going on at once), which the sanitizer models as it is: the child
// only execs or ends, and what it would have written into the parent's memory it writes into its copy.
extern "C" __attribute__((visibility("default"), used)) int clone(int (*fn)(void*), void* stack, int flags,
                                                                  void* arg, ...)
{
    va_list more;
    va_start(more, arg);
    pid_t* const parentTid = va_arg(more, pid_t*);
    void* const tls = va_arg(more, void*);
    pid_t* const childTid = va_arg(more, pid_t*);
    va_end(more);
    using Clone = int (*)(int (*)(void*), void*, int, void*, ...);
    // The sanitizer's clone, which calls the C library's.
    static const auto next = reinterpret_cast<Clone>(dlsym(RTLD_NEXT, "clone"));
    if (next == nullptr) {
        std::fputs("ThreadSanitizerOptions: no clone to call\n", stderr);
        std::abort();
    }
    if ((flags & CLONE_VM) != 0 && (flags & CLONE_VFORK) != 0 && (flags & CLONE_THREAD) == 0)
        flags &= ~(CLONE_VM | CLONE_VFORK);
    return next(fn, stack, flags, arg, parentTid, tls, childTid);
}
