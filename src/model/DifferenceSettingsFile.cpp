#include "model/DifferenceSettingsFile.h"

#include "base/FormatMask.h"
#include "base/NumberParse.h"
#include "base/TextLines.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace kv {
namespace {

// Every threshold and weight by its key, in the order the file is written.
struct Entry {
    std::string_view key;
    double DifferenceWeights::*weight;
    double DifferenceThresholds::*threshold;
};

constexpr Entry kWeights[] = {
    {"DE_CMC_L", &DifferenceWeights::CMCl, nullptr},     {"DE_CMC_C", &DifferenceWeights::CMCc, nullptr},
    {"DE_1994_KL", &DifferenceWeights::kL94, nullptr},   {"DE_1994_KC", &DifferenceWeights::kC94, nullptr},
    {"DE_1994_KH", &DifferenceWeights::kH94, nullptr},   {"DE_2000_KL", &DifferenceWeights::kL2000, nullptr},
    {"DE_2000_KC", &DifferenceWeights::kC2000, nullptr}, {"DE_2000_KH", &DifferenceWeights::kH2000, nullptr},
};

using T = DifferenceThresholds;
constexpr Entry kThresholds[] = {
    {"THRESHOLD_DE_1976", nullptr, &T::dEab},        {"THRESHOLD_DE_1994", nullptr, &T::dE94},
    {"THRESHOLD_DE_2000", nullptr, &T::dE2000},      {"THRESHOLD_DE_CMC", nullptr, &T::dECMC},
    {"THRESHOLD_DXYZ_X", nullptr, &T::dXt},          {"THRESHOLD_DXYZ_Y", nullptr, &T::dYt},
    {"THRESHOLD_DXYZ_Z", nullptr, &T::dZt},          {"THRESHOLD_DXYY_X", nullptr, &T::dxc},
    {"THRESHOLD_DXYY_Y", nullptr, &T::dyc},          {"THRESHOLD_DSPECTRAL_SUM", nullptr, &T::dSum},
    {"THRESHOLD_DLAB_L", nullptr, &T::dLstar},       {"THRESHOLD_DLAB_A", nullptr, &T::dastar},
    {"THRESHOLD_DLAB_B", nullptr, &T::dbstar},       {"THRESHOLD_DLAB_C", nullptr, &T::dCstarab},
    {"THRESHOLD_DLAB_H", nullptr, &T::dhab},         {"THRESHOLD_DE_C", nullptr, &T::dEc},
    {"THRESHOLD_DLUV_U", nullptr, &T::dustar},       {"THRESHOLD_DLUV_V", nullptr, &T::dvstar},
    {"THRESHOLD_DLUV_C", nullptr, &T::dCstaruv},     {"THRESHOLD_DLUV_H", nullptr, &T::dhuv},
    {"THRESHOLD_DLUV_S", nullptr, &T::dsuv},         {"THRESHOLD_DJCH_J", nullptr, &T::dJCIE},
    {"THRESHOLD_DJCH_C", nullptr, &T::dCCIE},        {"THRESHOLD_DJCH_H", nullptr, &T::dhCIE},
    {"THRESHOLD_DJCH_A", nullptr, &T::dacCIE},       {"THRESHOLD_DJCH_B", nullptr, &T::dbcCIE},
    {"THRESHOLD_DLUX", nullptr, &T::dlux},           {"THRESHOLD_DCD", nullptr, &T::dcd},
    {"THRESHOLD_DCCT", nullptr, &T::dCCT},           {"THRESHOLD_DSTATUS_V", nullptr, &T::dVdens},
    {"THRESHOLD_DSTATUS_ISO1", nullptr, &T::dISO1},  {"THRESHOLD_DSTATUS_ISO2", nullptr, &T::dISO2},
    {"THRESHOLD_DSTATUS_A/R", nullptr, &T::dAdensR}, {"THRESHOLD_DSTATUS_A/G", nullptr, &T::dAdensG},
    {"THRESHOLD_DSTATUS_A/B", nullptr, &T::dAdensB}, {"THRESHOLD_DSTATUS_E/R", nullptr, &T::dEdensR},
    {"THRESHOLD_DSTATUS_E/G", nullptr, &T::dEdensG}, {"THRESHOLD_DSTATUS_E/B", nullptr, &T::dEdensB},
    {"THRESHOLD_DSTATUS_I/R", nullptr, &T::dIdensR}, {"THRESHOLD_DSTATUS_I/G", nullptr, &T::dIdensG},
    {"THRESHOLD_DSTATUS_I/B", nullptr, &T::dIdensB}, {"THRESHOLD_DSTATUS_M/R", nullptr, &T::dMdensR},
    {"THRESHOLD_DSTATUS_M/G", nullptr, &T::dMdensG}, {"THRESHOLD_DSTATUS_M/B", nullptr, &T::dMdensB},
    {"THRESHOLD_DSTATUS_T/R", nullptr, &T::dTdensR}, {"THRESHOLD_DSTATUS_T/G", nullptr, &T::dTdensG},
    {"THRESHOLD_DSTATUS_T/B", nullptr, &T::dTdensB},
};

constexpr std::string_view kPassFailKey = "PASS_FAIL";
constexpr std::string_view kNumberMask = "0.##########";

std::string Upper(std::string_view text)
{
    std::string s(text);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

std::string Quoted(std::string_view text)
{
    std::string q;
    q.reserve(text.size() + 2);
    q.push_back('"');
    q.append(text);
    q.push_back('"');
    return q;
}

} // namespace

std::string WriteDifferenceSettings(const DifferenceSettings& s, char dc)
{
    std::string out;
    const auto line = [&out](std::string_view key, const std::string& value) {
        out.append(key).append("\t").append(value).append("\r\n");
    };
    out.append(kDifferenceSettingsSignature).append("\r\n");
    for (const Entry& e : kWeights)
        line(e.key, FormatMask(s.weights.*e.weight, kNumberMask, dc));
    line(kPassFailKey, Quoted(MetricName(s.metric)));
    for (const Entry& e : kThresholds)
        line(e.key, FormatMask(s.thresholds.*e.threshold, kNumberMask, dc));
    return out;
}

DifferenceSettingsRead ReadDifferenceSettings(std::string_view text, const DifferenceSettings& inForce, char dc)
{
    DifferenceSettingsRead read;
    read.settings = inForce;
    std::vector<std::string> lines;
    {
        TextLineReader reader(text);
        std::string line;
        while (reader.readLine(line))
            lines.push_back(line);
    }
    if (lines.empty() || Upper(lines.front()) != Upper(kDifferenceSettingsSignature)) {
        read.error = kNotDifferenceSettingsMessage;
        return read;
    }
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const std::size_t tab = line.find('\t');
        const std::string key = Upper(line.substr(0, tab));
        std::string_view value = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
        value = value.substr(0, value.find('\t'));
        const std::string shown = Quoted(value);

        if (key == kPassFailKey) {
            std::string_view name = value;
            if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
                name = name.substr(1, name.size() - 2);
            if (const auto metric = MetricFromName(name))
                read.settings.metric = *metric;
            else
                read.notes.push_back("Unknown pass/fail metric " + shown + ": " +
                                     std::string(MetricName(read.settings.metric)) + " is kept.");
            continue;
        }
        const auto match = [&key](const Entry& e) { return e.key == key; };
        // Files move between machines: one written where the comma separates decimals is read right where
        // the point does, as no value uses a comma for anything else.
        const char separator = value.find(',') != std::string_view::npos ? ',' : dc;
        const double number = ParseNumber(value, separator);
        const bool numeric = IsNumeric(value, separator) && std::isfinite(number);
        if (const auto* w = std::find_if(std::begin(kWeights), std::end(kWeights), match); w != std::end(kWeights)) {
            if (numeric && number > 0.0)
                read.settings.weights.*w->weight = number;
            else
                read.notes.push_back(std::string(w->key) + " " + shown + " is not a weight above 0: " +
                                     FormatMask(read.settings.weights.*w->weight, kNumberMask, dc) + " is kept.");
        } else if (const auto* t = std::find_if(std::begin(kThresholds), std::end(kThresholds), match);
                   t != std::end(kThresholds)) {
            if (numeric && number >= 0.0)
                read.settings.thresholds.*t->threshold = number;
            else
                read.notes.push_back(std::string(t->key) + " " + shown + " is not a threshold of 0 or more: " +
                                     FormatMask(read.settings.thresholds.*t->threshold, kNumberMask, dc) +
                                     " is kept.");
        }
    }
    return read;
}

} // namespace kv
