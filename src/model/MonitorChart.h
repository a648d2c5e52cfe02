#pragma once
// The patch list of the last monitor chart that the chart editor handed over: channel values and label of
// each patch, element i of all four arrays belonging to patch i.
#include <cstdint>
#include <string>
#include <vector>

namespace kv {

extern std::vector<std::int64_t> gRGBChartRed;
extern std::vector<std::int64_t> gRGBChartGreen;
extern std::vector<std::int64_t> gRGBChartBlue;
extern std::vector<std::string> gRGBChartLabels;

// The message a window shows when AllocateRGBChartStorage fails.
inline constexpr const char* kRGBChartStorageMessage = "** Error ** Unable to allocate RGB chart storage.";

// Sizes the four arrays to n + 1 elements (indices 0 .. n), keeping the elements below and adding zeros and
// empty labels. Returns false and changes none of them when n is negative or storage cannot be had.
bool AllocateRGBChartStorage(std::int64_t n);

} // namespace kv
