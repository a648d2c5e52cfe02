// What a build makes of each generated MeasureTool chart, written where the environment asks, so that builds can be
// compared chart by chart (tools/measuretool-build-against-build.py):
//   KV_MEASURETOOL_FAMILY_REPORT=<prefix>  one line a chart in <prefix>.<family>.tsv: the chart's index, its kind,
//                                          its verdict, and the refusal's message or the names read;
//   KV_MEASURETOOL_FAMILY_FILES=<folder>   each chart's text as <folder>/<family>/<index>.txt.
#pragma once

#include "MeasureToolRowCharts.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kv::testing {

class FamilyReport {
public:
    explicit FamilyReport(const std::string& family) : family_(family)
    {
        if (const char* prefix = std::getenv("KV_MEASURETOOL_FAMILY_REPORT"); prefix && *prefix)
            report_.open(std::string(prefix) + "." + family + ".tsv");
        if (const char* folder = std::getenv("KV_MEASURETOOL_FAMILY_FILES"); folder && *folder) {
            folder_ = std::filesystem::path(folder) / family;
            std::filesystem::create_directories(folder_);
        }
    }

    // `rows`: the rows read, nothing where the chart is refused with `message`; `written`: what the generator wrote.
    void Add(int index, const std::string& kind, const std::string& verdict, const std::vector<RowRead>* rows,
             const std::string& message, const std::string& text, const std::vector<RowRead>& written)
    {
        if (report_.is_open())
            report_ << index << '\t' << kind << '\t' << verdict << '\t'
                    << (rows ? Names(*rows) : OneLine("refused: " + message)) << '\t' << Names(written) << '\n';
        if (!folder_.empty())
            std::ofstream(folder_ / (std::to_string(index) + ".txt"), std::ios::binary) << text;
    }

private:
    static std::string OneLine(std::string s)
    {
        for (char& ch : s)
            if (ch == '\t' || ch == '\n' || ch == '\r')
                ch = ' ';
        return s;
    }

    // Each row's name, and its value at the first wavelength, which a row read one field over changes.
    static std::string Names(const std::vector<RowRead>& rows)
    {
        std::string out;
        for (const RowRead& r : rows) {
            out.append(out.empty() ? "" : " | ").append(r.name);
            if (!r.values.empty())
                out.append(" ").append(std::to_string(r.values.front()).substr(0, 6));
        }
        return OneLine(out);
    }

    std::string family_;
    std::ofstream report_;
    std::filesystem::path folder_;
};

} // namespace kv::testing
