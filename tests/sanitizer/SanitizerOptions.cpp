// Options the sanitizer runtime reads before main, built into every sanitized test program so that a test
// behaves the same whether scripts/test, ctest or a developer starts it. An environment variable still
// overrides any of them.
//
// intercept_tls_get_addr=0: the leak checker then no longer follows the thread-local blocks of libraries
// loaded at run time (libjpeg's, through Qt's image plug-ins). Reading those blocks' bounds crashes the
// checker whenever the block happens to sit just past a page boundary, which depends on nothing but the heap
// layout. Scanning less can only make the checker report more, never hide a leak of the program's own.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}
