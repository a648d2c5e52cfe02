/*
 * Clears the upper vector register halves on x86 processors that report AVX, and does nothing on
 * any other processor or in any other build.
 */
#include "base/VectorState.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace kv {

#if defined(__x86_64__) || defined(__i386__)
namespace {

// The target attribute lets this one function use an AVX instruction while the rest of the file is
// built without AVX.
__attribute__((target("avx"))) void ZeroUpper() { _mm256_zeroupper(); }

bool HasAvx()
{
    static const bool avx = __builtin_cpu_supports("avx");
    return avx;
}

} // namespace

void ClearUpperVectorState()
{
    if (HasAvx())
        ZeroUpper();
}
#else
void ClearUpperVectorState() {}
#endif

} // namespace kv
