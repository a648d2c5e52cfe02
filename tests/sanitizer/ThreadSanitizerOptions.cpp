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
