#include "model/IsoDate.h"

#include "model/Helpers.h"

#include <cstdint>
#include <optional>

namespace kv {
namespace {

// Byte length of the first `count` UTF-8 characters of text (all of it when shorter).
std::size_t PrefixBytes(std::string_view text, std::size_t count)
{
    std::size_t i = 0;
    for (std::size_t n = 0; i < text.size() && n < count; ++n) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            ++i; // continuation bytes belong to the same character
    }
    return i;
}

std::size_t CharacterCount(std::string_view text)
{
    std::size_t n = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    return n;
}

// The value of a text of plain decimal digits (at least one); nothing for any other text. Values too
// large for any date field are capped, which keeps them invalid.
std::optional<std::int64_t> DigitsValue(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        if (value < 1000000)
            value = value * 10 + (c - '0');
    }
    return value;
}

// The second blank-separated field of the text: between its first and second blank, or to its end.
std::string_view TimeField(std::string_view text)
{
    const std::size_t first = text.find(' ');
    if (first == std::string_view::npos)
        return {};
    const std::size_t second = text.find(' ', first + 1);
    return text.substr(first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
}

std::string TwoDigits(std::int64_t value)
{
    std::string s = std::to_string(value);
    return s.size() < 2 ? "0" + s : s;
}

struct DateFields {
    std::string_view year;
    std::optional<std::string_view> month; // missing: counts as 0
    std::optional<std::string_view> day;
};

std::optional<DateFields> SplitDate(std::string_view date)
{
    const std::size_t length = CharacterCount(date);
    const bool dashed = date.find('-') != std::string_view::npos;
    DateFields f;
    if (length == 4) {
        f.year = date;
        return f;
    }
    if (dashed && length >= 6 && length <= 10) {
        const auto parts = SplitAt(date, '-');
        f.year = parts[0];
        if (parts.size() > 1)
            f.month = parts[1];
        if (length >= 8 && parts.size() > 2)
            f.day = parts[2];
        return f;
    }
    if (!dashed && (length == 6 || length == 8)) {
        f.year = date.substr(0, 4);
        f.month = date.substr(4, 2);
        if (length == 8)
            f.day = date.substr(6, 2);
        return f;
    }
    return std::nullopt; // 0 to 3 or 5 characters, or 7, 9 or 10 without a dash
}

} // namespace

bool ParseDateISO8601(std::string_view typed, std::string& result)
{
    const std::size_t dateBytes = PrefixBytes(typed, 10);
    const std::string_view date = typed.substr(0, dateBytes);
    const std::string_view time = dateBytes < typed.size() ? TimeField(typed) : std::string_view{};
    const auto finish = [&](std::string text, bool valid) {
        if (!time.empty()) {
            text += ' ';
            text += time;
        }
        result = std::move(text);
        return valid;
    };

    const auto fields = SplitDate(date);
    if (!fields)
        return finish(std::string(date), false);
    const auto year = DigitsValue(fields->year);
    if (!year || *year <= 1000 || *year >= 3000)
        return finish(std::string(date), false);
    std::string normalised = std::to_string(*year);

    const auto month = fields->month ? DigitsValue(*fields->month) : std::optional<std::int64_t>(0);
    if (!month || *month < 0 || *month > 12)
        return finish(normalised, false);
    if (*month == 0)
        return finish(normalised, true);
    normalised += '-';
    normalised += TwoDigits(*month);

    const auto day = fields->day ? DigitsValue(*fields->day) : std::optional<std::int64_t>(0);
    if (!day || *day > 31)
        return finish(normalised, false);
    if (*day == 0)
        return finish(normalised, true);
    normalised += '-';
    normalised += TwoDigits(*day);
    return finish(normalised, true);
}

} // namespace kv
