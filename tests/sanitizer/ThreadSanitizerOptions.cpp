// What the thread sanitizer is told before main, built into every test program of a ThreadSanitizer build.
//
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
// that are not built with the sanitizer are not watched at all. The suppressions above drop the reports of
// Qt's frames only once a report is made, and the window tests make hundreds of thousands (each a stack
// walk and a symbolisation): the app tests then ran for many minutes instead of seconds, and a test whose
// window waits ran past the tests' time out. The program's own code is instrumented and watched in full, its
// calls into Qt included. Set in the program rather than in ctest's environment so that a test program run
// by hand behaves the same; TSAN_OPTIONS still overrides any of them.
extern "C" __attribute__((visibility("default"), used)) const char* __tsan_default_options() {
  return "halt_on_error=0:exitcode=66:second_deadlock_stack=1:die_after_fork=0:ignore_noninstrumented_modules=1";
}
