#pragma once
// What every fuzz target shares: the input as text, and a check that stops the run with a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace kv::fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// A broken promise of the reader is a finding like a crash: libFuzzer keeps the input that caused it.
inline void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "Broken promise: %s\n", what);
        std::abort();
    }
}

} // namespace kv::fuzz
