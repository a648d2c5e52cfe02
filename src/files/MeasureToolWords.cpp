#include "files/MeasureToolWords.h"

#include "base/TextLines.h"
#include "files/CgatsLine.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <span>

namespace kv {
namespace {

using W = MeasureToolWord;

// The table, one row for each kind, in the order of the kinds.
constexpr std::array<MeasureToolWordRule, 11> kRules{{
    {W::Nothing, InColorant::Value, AsName::None, AsNumber::Writers},
    {W::WholeNumber, InColorant::Value, AsName::None, AsNumber::Writers},
    {W::OtherNumber, InColorant::Value, AsName::None, AsNumber::Weighed},
    {W::QuotedWhole, InColorant::Placeholder, AsName::Patch, AsNumber::Writers},
    {W::QuotedOther, InColorant::Placeholder, AsName::Patch, AsNumber::Patch},
    {W::PerCent, InColorant::Placeholder, AsName::Patch, AsNumber::Patch},
    {W::Placeholder, InColorant::Placeholder, AsName::None, AsNumber::None},
    {W::Unset, InColorant::Unset, AsName::Unset, AsNumber::None},
    {W::WritersNumber, InColorant::Text, AsName::Patch, AsNumber::Writers},
    {W::Key, InColorant::Text, AsName::Patch, AsNumber::Key},
    {W::Text, InColorant::Text, AsName::Patch, AsNumber::Patch},
}};

constexpr std::array<std::string_view, 8> kPlaceholderWords{"n/a", "#n/a", "-", "--", "?", "x", "ff", "na"};
constexpr std::array<std::string_view, 3> kUnsetWords{"tbd", "n.a.", "none"};

bool AnyOf(std::string_view field, std::span<const std::string_view> words)
{
    return std::any_of(words.begin(), words.end(),
                       [&](std::string_view w) { return EqualsIgnoreCase(field, w); });
}

// Letters, then one digit or more, to the end (12, A01, C100), inside quotes or not.
bool WritersForm(std::string_view field)
{
    if (field.size() > 2 && field.front() == '"' && field.back() == '"')
        field = field.substr(1, field.size() - 2);
    const auto digits = std::find_if(field.begin(), field.end(),
                                     [](char ch) { return !std::isalpha(static_cast<unsigned char>(ch)); });
    return digits != field.end() &&
           std::all_of(digits, field.end(), [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); });
}

} // namespace

MeasureToolWord MeasureToolWordOf(std::string_view field)
{
    if (field.empty())
        return W::Nothing;
    if (CgatsStrictNumber(field))
        return WritersForm(field) ? W::WholeNumber : W::OtherNumber;
    if (AnyOf(field, kPlaceholderWords))
        return W::Placeholder;
    if (AnyOf(field, kUnsetWords))
        return W::Unset;
    if (field.size() > 2 && field.front() == '"' && field.back() == '"' &&
        CgatsStrictNumber(field.substr(1, field.size() - 2)))
        return WritersForm(field) ? W::QuotedWhole : W::QuotedOther;
    if (field.size() > 1 && field.back() == '%' && CgatsStrictNumber(field.substr(0, field.size() - 1)))
        return W::PerCent;
    if (WritersForm(field))
        return W::WritersNumber;
    if (field.find('"') == std::string_view::npos &&
        std::any_of(field.begin(), field.end(), [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); }))
        return W::Key;
    return W::Text;
}

bool MeasureToolHoldsText(std::string_view field)
{
    return !field.empty() && !CgatsStrictNumber(field);
}

bool MeasureToolDate(std::string_view field)
{
    const std::size_t first = field.find_first_of("-/.");
    if (first == std::string_view::npos)
        return false;
    const char separator = field[first];
    std::size_t runs = 0, digits = 0;
    for (const char ch : field) {
        if (ch == separator) {
            if (digits == 0)
                return false;
            ++runs;
            digits = 0;
        } else if (std::isdigit(static_cast<unsigned char>(ch))) {
            ++digits;
        } else {
            return false;
        }
    }
    return runs == 2 && digits > 0;
}

const MeasureToolWordRule& MeasureToolRuleOf(MeasureToolWord word)
{
    return kRules[static_cast<std::size_t>(word)];
}

} // namespace kv
