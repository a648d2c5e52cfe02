#include "model/IsoDate.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

struct DateCase {
    const char* typed;
    bool valid;
    const char* result;
};

TEST(IsoDateTest, ParsesTypedDates)
{
    const DateCase cases[] = {
        {"2020", true, "2020"},
        {"2020-5", true, "2020-05"},
        {"2020-05", true, "2020-05"},
        {"202005", true, "2020-05"},
        {"2020-5-7", true, "2020-05-07"},
        {"2020-05-7", true, "2020-05-07"},
        {"2020-5-07", true, "2020-05-07"},
        {"20200507", true, "2020-05-07"},
        {"2020-12-31", true, "2020-12-31"},
        {"2020-02-31", true, "2020-02-31"}, // the day is not checked against its month
        {"2020-00-15", true, "2020"},       // a month of 0 ends the date
        {"2020-05-00", true, "2020-05"},
        {"20200000", true, "2020"},
        {"1001-01-01", true, "1001-01-01"},
        {"2999-12-01", true, "2999-12-01"},
        {"1000-01-01", false, "1000-01-01"},
        {"3000", false, "3000"},
        {"2020-13-01", false, "2020"},
        {"2020-05-32", false, "2020-05"},
        {"2020/05/07", false, "2020/05/07"}, // ten characters without a dash
        {"2020-", false, "2020-"},           // five characters
        {"20-5-7", false, "20-5-7"},         // year 20
        {"abc", false, "abc"},
        {"", false, ""},
        {"2020505", false, "2020505"},  // seven digits
        {"2020-5-", true, "2020-05"},   // seven characters: year and month only
        {"2020-5-x", false, "2020-05"}, // a day that is no number
        {"2020--5", false, "2020"},     // an empty month is no number
        {"+2020", false, "+2020"},      // only plain digits count
        {"2020-+5", false, "2020"},
        {"2020-05-17T08:30", true, "2020-05-17"}, // no blank, so no time field
        {"2020-05-17 08:30", true, "2020-05-17 08:30"},
        {"2020-05-17 08:30 UTC", true, "2020-05-17 08:30"},
        {"2020-5-7 08:30", false, "2020-05 08:30"}, // the date part is the first ten characters: day "7 0"
        {"2020-13-01 08:30", false, "2020 08:30"},
    };
    for (const auto& c : cases) {
        std::string result = "previous";
        EXPECT_EQ(ParseDateISO8601(c.typed, result), c.valid) << c.typed;
        EXPECT_EQ(result, c.result) << c.typed;
    }
}

TEST(IsoDateTest, NonAsciiTextIsCutAtCharacters)
{
    // Ten characters of which some take several bytes: the date part never splits a character.
    std::string result;
    EXPECT_FALSE(ParseDateISO8601("2020\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9 x", result));
    EXPECT_EQ(result, "2020\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9 x");
}

} // namespace
} // namespace kv
