// Writes a collection file of N reflective specimens made by the benchmarks' own generator
// (bench/BenchSpectra.h), so that the program itself can be timed on the very data its benchmarks use.
//
//   write_bench_collection <count> <file> [730|780]
//
// The spectra are sampled at 10 nm from 380 nm to 780 nm (the grid of the window benchmarks), or to 730 nm
// when the third argument says so. The file is written in the program's own format (version 50).
#include "BenchCollectionFile.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s <count> <file> [730|780]\n", argv[0]);
        return 2;
    }
    const long long count = std::atoll(argv[1]);
    const std::string end = argc == 4 ? argv[3] : "780";
    if (count <= 0 || (end != "730" && end != "780")) {
        std::fprintf(stderr, "%s: the count must be a positive number and the grid end 730 or 780\n", argv[0]);
        return 2;
    }
    const kv::CollectionEncoding encoded = kv::bench::SpecimenCollectionFile(
        static_cast<std::size_t>(count), end == "730" ? kv::bench::k380To730 : kv::bench::k380To780);
    if (encoded.bytes.empty()) {
        std::fprintf(stderr, "%s: %s\n", argv[0], encoded.error.c_str());
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(encoded.bytes.data(), static_cast<std::streamsize>(encoded.bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: could not write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
