#pragma once
// Parts of Qt and of the C library it calls leave the upper halves of the processor's AVX registers in use
// after they return. Until something clears them, every call into the maths library's FMA code (pow, exp,
// atan2, cbrt...) from this program's SSE code pays a transition penalty: measured 8 times slower on a Xeon
// with AVX-512 under glibc 2.36, after the application object exists and after every pass of the event loop.
// Clearing costs one instruction, so the application clears before handling each event and the heavy numeric
// work clears before it starts.
namespace kv {

// Marks the upper halves of the vector registers unused (vzeroupper); nothing on processors without AVX.
void ClearUpperVectorState();

} // namespace kv
