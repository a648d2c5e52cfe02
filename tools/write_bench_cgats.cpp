// Writes one of the CGATS.17 files that File > Import's benchmark imports (bench/BenchCgatsFiles.h), so that
// tools/time-import.sh times the program itself on the very bytes the benchmark reads.
//
//   write_bench_cgats <pairs|xrite> <count> <file>
#include "BenchCgatsFiles.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    const std::string layout = argc == 4 ? argv[1] : "";
    const long long count = argc == 4 ? std::atoll(argv[2]) : 0;
    if ((layout != "pairs" && layout != "xrite") || count <= 0 || count > 10000000) {
        std::fprintf(stderr, "usage: %s <pairs|xrite> <count of 1 to 10000000> <file>\n", argv[0]);
        return 2;
    }
    const std::string text =
        kv::bench::MakeFile(layout == "pairs" ? kv::bench::kPairs : kv::bench::kXRite, static_cast<int>(count));
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: could not write %s\n", argv[0], argv[3]);
        return 1;
    }
    return 0;
}
