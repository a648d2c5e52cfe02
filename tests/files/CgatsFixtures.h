#pragma once
// Small hand-made files of the CGATS family for the reader, writer and robustness tests.
#include <initializer_list>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace kv::testing {

// The first occurrence of from replaced by to; a fixture that lacks it fails the test.
inline std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// The lines joined, each ended with CR LF.
inline std::string Lines(std::initializer_list<std::string_view> lines)
{
    std::string out;
    for (auto l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

// n names or values joined by TABs: text(i) for i = 0 .. n-1.
template <class F>
std::string Joined(int n, F text)
{
    std::string out;
    for (int i = 0; i < n; ++i) {
        if (i)
            out += '\t';
        out += text(i);
    }
    return out;
}

// A generic CGATS.17 file of two specimens, 380-730 nm by 10 nm in percent pairs.
inline std::string Cgats17Pairs36()
{
    const std::string names =
        "SAMPLE_ID\t" + Joined(36, [](int) { return std::string("SPECTRAL_NM\tSPECTRAL_PCT"); });
    auto row = [](const char* id, double level) {
        return std::string("\"") + id + "\"\t" + Joined(36, [level](int i) {
                   return std::to_string(380 + 10 * i) + "\t" + std::to_string(level + i * 0.5);
               });
    };
    return Lines({"CGATS.17", "ORIGINATOR\t\"lab\"", "FILE_DESCRIPTOR\t\"Paint chips\"", "CREATED\t\"2024-03-07\"",
                  "INSTRUMENTATION\t\"i1Pro\"", "MEASUREMENT_GEOMETRY\t\"45/0\"", "FILTER\t\"UV-Cut\"",
                  "NUMBER_OF_FIELDS\t73", "BEGIN_DATA_FORMAT", names, "END_DATA_FORMAT", "NUMBER_OF_SETS\t2",
                  "BEGIN_DATA", row("A1", 20.0), row("B2", 40.0), "END_DATA"});
}

// An X-Rite file of two specimens with sample number, name, Lab and 380-730 nm by 10 nm.
inline std::string XRite41()
{
    const std::string names = "SAMPLE_ID\tSAMPLE_NAME\tLAB_L\tLAB_A\tLAB_B\t" +
                              Joined(36, [](int i) { return "SPECTRAL_NM" + std::to_string(380 + 10 * i); });
    auto row = [](int n, const char* name, double level) {
        return std::to_string(n) + "\t" + name + "\t50.000\t1.000\t-2.000\t" +
               Joined(36, [level](int i) { return std::to_string(level + i * 0.005); });
    };
    return Lines({"CGATS.17", "ORIGINATOR\t\"Kelvandrite 5\"", "LGOROWLENGTH\t1", "CREATED\t\"2024-03-07\"",
                  "INSTRUMENTATION\t\"i1Pro\"", "KEYWORD\t\"SAMPLE_NAME\"", "NUMBER_OF_FIELDS\t41",
                  "BEGIN_DATA_FORMAT", names, "END_DATA_FORMAT", "NUMBER_OF_SETS\t2", "BEGIN_DATA",
                  row(1, "A1", 0.2), row(2, "\"A2\"", 0.4), "END_DATA"});
}

// A ColorBurst file of one specimen, 380-730 nm by 10 nm.
inline std::string ColorBurst37()
{
    const std::string names = "SAMPLE_ID\t" + Joined(36, [](int i) { return "NM_" + std::to_string(380 + 10 * i); });
    const std::string row = "P1\t" + Joined(36, [](int i) { return std::to_string(0.45 + i * 0.001); });
    return Lines({"CGATS.17", "ORIGINATOR\t\"ColorBurst RIP\"", "INSTRUMENTATION\t\"i1 Pro; rev SN 12345 x\"",
                  "NUMBER_OF_FIELDS\t37", "BEGIN_DATA_FORMAT", names, "END_DATA_FORMAT", "NUMBER_OF_SETS\t1",
                  "BEGIN_DATA", row, "END_DATA"});
}

// A SOCS file of two spectra.
inline std::string Socs2()
{
    std::string text = Lines({"SPECTRUM", "DESCRIPTOR\t\"skin\"", "CREATED\t\"2009-05-07\"", "NUMBER_OF_FIELDS\t2",
                              "BEGIN_DATA_FORMAT", "SAMPLE_NAME\tSPECTRAL_NM", "END_DATA_FORMAT",
                              "SAMPLE_LOC\t\"cheek\"", "SEX\t\"F\"", "OBJECT_CONDITION\t\"dry\"",
                              "NUMBER_OF_SETS\t31", "BEGIN_DATA"});
    for (int i = 0; i < 31; ++i)
        text += std::to_string(400 + 10 * i) + " " + (i == 0 ? "45.2" : i == 30 ? "60.1" : "50") + "\r\n";
    text += Lines({"END_DATA", "SAMPLE_LOC\t\"arm\"", "BEGIN_DATA"});
    for (int i = 0; i < 31; ++i)
        text += std::to_string(400 + 10 * i) + "\t30\r\n";
    text += Lines({"END_DATA"});
    return text;
}

// A MeasureTool file of kind "Other" with two rows, 380-730 nm by 10 nm.
inline std::string MeasureTool36()
{
    const std::string names = "SampleID\tSAMPLE_NAME\t" + Joined(36, [](int i) { return "nm" + std::to_string(380 + 10 * i); });
    auto row = [](int n, const char* name, double level) {
        return std::to_string(n) + "\t\"" + name + "\"\t" +
               Joined(36, [level](int i) { return std::to_string(level + i * 0.004); });
    };
    return Lines({"LGOROWLENGTH\t1", "Measurement_mode\t\"patch\"", "CREATED\t\"5/7/2009\"",
                  "INSTRUMENTATION\t\"Spectrolino\"", "MEASUREMENT_SOURCE\t\"WhiteBase=Absolute Filter=D65\"",
                  "KEYWORD\t\"SampleID\"", "NUMBER_OF_FIELDS\t38", "BEGIN_DATA_FORMAT", names, "END_DATA_FORMAT",
                  "NUMBER_OF_SETS\t2", "BEGIN_DATA", row(1, "P1", 0.1), row(2, "P2", 0.3), "END_DATA"});
}

} // namespace kv::testing
