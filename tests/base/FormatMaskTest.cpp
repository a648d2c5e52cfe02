#include "base/FormatMask.h"

#include "FormatMaskByStrings.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace kv {
namespace {

struct MaskCase {
    const char* mask;
    double value;
    const char* expected;
};

// Every mask the program writes numbers with, with the renderings that its file formats, reports and
// displays document.
const MaskCase kMaskCases[] = {
    // Scientific, exponent at least two digits, minus only.
    {"0.000000E-00", 0.5, "5.000000E-01"},
    {"0.000000E-00", 200, "2.000000E02"},
    {"0.000000E-00", -0.000123456789, "-1.234568E-04"},
    {"0.000000E-00", 0, "0.000000E00"},
    // Scientific, exponent without leading zeros, minus only.
    {"0.0#######E-##", 0.5, "5.0E-1"},
    {"0.0#######E-##", 1234.5, "1.2345E3"},
    {"0.0#######E-##", 1, "1.0E0"},
    {"0.0#######E-##", 0.123456789012, "1.23456789E-1"},
    // Scientific, exponent sign always.
    {"0.00000000E+", 0.5, "5.00000000E-1"},
    {"0.00000000E+", 12.5, "1.25000000E+1"},
    {"0.000000E+", 95.047, "9.504700E+1"},
    {"0.0#####E+", 1, "1.0E+0"},
    {"0.0#####E+", 0.0123, "1.23E-2"},
    {"0.0#####E+", 683.002, "6.83002E+2"},
    {"0.0#####E+", 9.9999996, "1.0E+1"},
    {"0.0#####E+", -0.69, "-6.9E-1"},
    // Scientific with "E" alone: minus only, minimal exponent digits.
    {"0.000000E", 200, "2.000000E2"},
    {"0.000000E", 0.00625, "6.250000E-3"},
    {"##0.000000E", 0.00025, "2.500000E-4"},
    // Lower-case exponent of tick labels.
    {"-0.00e-0", 0.0123, "1.23e-2"},
    {"-0.00e-0", -0.0123, "-1.23e-2"},
    {"-0.0e-0", -0.00615, "-6.2e-3"},
    // Percent.
    {"-0%", -0.4, "-40%"},
    {"-0%", -0.123, "-12%"},
    {"-0%", 0.081, "8%"},
    // Sign place.
    {"-0.##", -0.0349, "-0.03"},
    {"-0.##", 0.1, "0.1"},
    {"-#0.000", 1.20 - 1.45, "-0.250"},
    {"-#0.000", 1.45 - 1.20, "0.250"},
    {"-#0.00", -0.001, "0.00"},
    {"-#0.00", -12.345, "-12.35"},
    {"-#0.0", -0.05, "-0.1"},
    {"-#0.0000", 0.00005, "0.0001"},
    {"-#0.00000", -0.0000049, "0.00000"},
    {"-#0.00000", -1.234567, "-1.23457"},
    {"-#.00", -0.5, "-.50"},
    {"-0.0", -0.5, "-0.5"},
    {"-0.0", 0.5, "0.5"},
    {"-0.0###", 1.69897, "1.699"},
    {"-0.0###", -2, "-2.0"},
    {"-0.0###", 0.00001, "0.0"},
    {"-0.####", 0.12345, "0.1235"},
    {"-0.000", -1.0005, "-1.001"},
    {"-0.00000", 0.1, "0.10000"},
    {"-0", -0.4, "0"},
    {"-0", -7.5, "-8"},
    {"-###", -5, "-5"},
    {"-###", 5, "5"},
    {"-##", 42.5, "43"},
    {"-###.0", -200, "-200.0"},
    {"-###.0", 50, "50.0"},
    // A negative value keeps its minus sign without a sign place.
    {"#0.00", -0.125, "-0.13"},
    {"#####", -1, "-1"},
    {"0.00", -0.005, "-0.01"},
    // Fixed decimals, rounding half away from zero on the printed decimal value.
    {"#0.00", 0.125, "0.13"},
    {"#0.00", 2.675, "2.68"},
    {"#0.00", 1234.5, "1234.50"},
    {"#0.00", 0, "0.00"},
    {"0.00", -0.0001, "0.00"},
    {"0.00", -0.004, "0.00"},
    {"0.0", 2.5, "2.5"},
    {"0.0", 1.1, "1.1"},
    {"0.0000", 0.64, "0.6400"},
    {"0.000000", 1.0 / 3.0, "0.333333"},
    {"0.00000", 95.047, "95.04700"},
    {"#0.0", 99.95, "100.0"},
    {"##0.0", 0.04, "0.0"},
    {"#0.000", 0.0005, "0.001"},
    {"#0.0000", 1.23456789, "1.2346"},
    {"#0.00000", 0.3127, "0.31270"},
    {"##0.00", 0.5, "0.50"},
    {"##0.0000", 108.883, "108.8830"},
    {"#.00", 0.5, ".50"},
    {"#.00", 0, ".00"},
    {"#.0", 0.25, ".3"},
    // Optional decimals.
    {"0.##", 128.0 / 255.0, "0.5"},
    {"0.##", 1, "1"},
    {"0.0####", 0.123456, "0.12346"},
    {"0.0####", 2, "2.0"},
    {"##0.0#####", 95.047, "95.047"},
    {"##0.0#####", 100, "100.0"},
    {"####0.####", 612, "612"},
    {"####0.####", 0, "0"},
    {"####0.####", 0.5, "0.5"},
    {"####0.####", 1.0 / 3.0, "0.3333"},
    {"####0.####", 2.0 / 3.0, "0.6667"},
    {"####0.####", 12.00004, "12"},
    {"####0.####", 1234567.125, "1234567.125"},
    {"####0.####", 0.00001, "0"},
    {"####0.####", 1.7, "1.7"},
    // Whole numbers: "#" digits vanish for zero, "0" digits pad.
    {"#", 4, "4"},
    {"#", 0, ""},
    {"#", 30, "30"},
    {"##", 0.4, ""},
    {"##", 12, "12"},
    {"###", 0, ""},
    {"###", 255, "255"},
    {"###", 127.5, "128"},
    {"#####", 6504.4, "6504"},
    {"####", 780, "780"},
    {"#0", 2.5, "3"},
    {"#0", -2.5, "-3"},
    {"##0", 0, "0"},
    {"####0", 0, "0"},
    {"0", 0, "0"},
    {"0", 1e20, "100000000000000000000"},
    {"0#", 1, "01"},
    {"0#", 99, "99"},
    {"00", 5, "05"},
    {"000", 7, "007"},
    {"000", 1234, "1234"},
    {"0000", 2024, "2024"},
    {"00000", 0, "00000"},
    {"00000", 65535, "65535"},
    {"000000", 42, "000042"},
    {"0000000000", 1234, "0000001234"},
    // Escaped literal.
    {"\\-00", 3, "-03"},
    {"\\-00", 12, "-12"},
    // Not-a-number and infinities.
    {"#0.00", std::numeric_limits<double>::quiet_NaN(), "NaN"},
    {"#0.00", -std::numeric_limits<double>::infinity(), "-Inf"},
};

TEST(FormatMaskTest, EveryMaskOfTheProgram) {
    for (const MaskCase& c : kMaskCases)
        EXPECT_EQ(FormatMask(c.value, c.mask), c.expected) << "mask \"" << c.mask << "\" value " << c.value;
}

TEST(FormatMaskTest, DecimalSeparatorIsTheCallersOnlyWhereTheMaskHasOne) {
    EXPECT_EQ(FormatMask(2.5, "#0.00", ','), "2,50");
    EXPECT_EQ(FormatMask(0.5, "0.000000E-00", ','), "5,000000E-01");
    EXPECT_EQ(FormatMask(12, "###", ','), "12");
    EXPECT_EQ(FormatMask(3, "\\.0", ','), ".3");
}

TEST(FormatMaskTest, LiteralsKeepTheirPlace) {
    EXPECT_EQ(FormatMask(6504, "CCT #### K"), "CCT 6504 K");
    EXPECT_EQ(FormatMask(-6504, "CCT #### K"), "CCT -6504 K");
    EXPECT_EQ(FormatMask(0.25, "(0.0%)"), "(25.0%)");
    EXPECT_EQ(FormatMask(5, "\\#0"), "#5");
}

// Values where writing a number can go wrong: ties at the last written digit and just beside them, runs of
// nines that carry into the next power of ten (9.9999995 is written 1.000000E01), every power of ten and its
// neighbouring doubles, the subnormals and the ends of the range, negative zero, and doubles of every bit
// pattern. Each is taken with both signs.
std::vector<double> AwkwardValues() {
    std::vector<double> values = {0.0,
                                  1.0,
                                  0.5,
                                  1.2345675,
                                  1.2345665,
                                  1.23456749999,
                                  1.2345675000001,
                                  2.5000005e-10,
                                  1.0000005,
                                  9.9999995,
                                  9.99999949999,
                                  0.99999995,
                                  99999995.0,
                                  999999.95,
                                  9.9999995e-5,
                                  9.9999995e99,
                                  9.9999995e307,
                                  0.125,
                                  2.675,
                                  1.0 / 3.0,
                                  2.0 / 3.0,
                                  95.047,
                                  108.883,
                                  0.1,
                                  0.3127,
                                  128.0 / 255.0,
                                  12.00004,
                                  1234567.125,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::denorm_min(),
                                  std::nextafter(std::numeric_limits<double>::min(), 0.0),
                                  std::numeric_limits<double>::epsilon(),
                                  std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::infinity()};
    for (int e = -324; e <= 308; ++e) {
        const double p = std::pow(10.0, e);
        values.push_back(p);
        values.push_back(std::nextafter(p, 0.0));
        values.push_back(std::nextafter(p, std::numeric_limits<double>::infinity()));
        values.push_back(9.9999995 * p);
        values.push_back(1.2345675 * p);
        values.push_back(5.0000005 * p);
    }
    // Ties at each of the first seventeen digits, as decimal text reads them.
    for (int digits = 1; digits <= 17; ++digits)
        for (const char* lead : {"1", "2", "9", "4"}) {
            std::string text = "0.";
            for (int k = 0; k < digits; ++k) text += lead;
            text += '5';
            values.push_back(std::stod(text));
            values.push_back(std::stod(text + "e-300"));
            values.push_back(std::stod(text + "e300"));
        }
    std::mt19937_64 random(20240611);
    for (int i = 0; i < 30000; ++i) {
        values.push_back(std::bit_cast<double>(random()));  // any bit pattern: every exponent, NaN and Inf too
        // Ties at the eighth and the ninth significant digit, as measured values are written, and the doubles
        // either side of them.
        const double power = std::pow(10.0, static_cast<int>(random() % 50) - 35);
        const double tie8 = static_cast<double>((random() % 9000000 + 1000000) * 10 + 5) * power;
        const double tie9 = (static_cast<double>(random() % 90000000 + 10000000) + 0.5) * power;
        for (const double tie : {tie8, tie9}) {
            values.push_back(tie);
            values.push_back(std::nextafter(tie, 0.0));
            values.push_back(std::nextafter(tie, std::numeric_limits<double>::infinity()));
        }
        values.push_back(std::ldexp(static_cast<double>(random() >> 11), -53));  // a factor in [0, 1)
    }
    const std::size_t positive = values.size();
    for (std::size_t i = 0; i < positive; ++i) values.push_back(-values[i]);
    return values;
}

TEST(FormatMaskTest, WritesWhatTheRulesWrittenDigitStringByDigitStringWrite) {
    // The masks of the program, the clipboard's real numbers first, and masks whose parts meet in odd ways.
    std::vector<std::string> masks = {"0.000000E-00", "0.0#######E-##", "0.00000000E+", "-0.00e-0", "00.0E+000",
                                      "-0%",          "(0.0%)",         "CCT #### K",   "\\-00",    "x"};
    for (const MaskCase& c : kMaskCases) masks.emplace_back(c.mask);
    const std::vector<double> values = AwkwardValues();
    std::size_t compared = 0;
    for (const std::string& mask : masks) {
        // The whole table for the clipboard's mask, a stride through it for the others.
        const std::size_t stride = mask == "0.000000E-00" ? 1 : 97;
        const NumberMask prepared(mask);
        for (const char decimalChar : {'.', ','}) {
            std::string appended = "before";
            for (std::size_t i = 0; i < values.size(); i += stride) {
                const double v = values[i];
                const std::string expected = test::strings::FormatMaskByStrings(v, mask, decimalChar);
                ASSERT_EQ(FormatMask(v, mask, decimalChar), expected)
                    << "mask \"" << mask << "\" value bits " << std::bit_cast<std::uint64_t>(v) << " separator "
                    << decimalChar;
                appended.resize(6);
                prepared.AppendTo(appended, v, decimalChar);
                ASSERT_EQ(appended, "before" + expected) << "appended through \"" << mask << "\"";
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 1000000u);
}

struct InputCase {
    const char* mask;
    const char* text;
    bool fits;
};

TEST(FormatMaskTest, InputMasksOfDimensionFields) {
    const InputCase cases[] = {
        {"9999.9999", "", true},
        {"9999.9999", "12.5", true},
        {"9999.9999", "1234.5678", true},
        {"9999.9999", "12", true},
        {"9999.9999", ".5", true},
        {"9999.9999", "12,5", true},  // the locale's separator
        {"9999.9999", "12345", false},
        {"9999.9999", "1.23456", false},
        {"9999.9999", "-1", false},
        {"9999.9999", "1e3", false},
        {"9999.99999", "1.23456", true},
        {"99999999", "12345678", true},
        {"99999999", "123456789", false},
        {"99999999", "12.5", false},
    };
    for (const InputCase& c : cases)
        EXPECT_EQ(FitsInputMask(c.text, c.mask, ','), c.fits) << c.mask << " / " << c.text;
}

// The input masks' rules written as directly as they read, trying both meanings of every "9" in turn.
// Exponential in the number of "9"s, so it serves only as the reference for short masks.
bool FitsByBacktracking(std::string_view text, std::string_view mask, char decimalChar) {
    if (mask.empty()) return text.empty();
    const char m = mask.front();
    if (m == '9')
        return FitsByBacktracking(text, mask.substr(1), decimalChar) ||
               (!text.empty() && text.front() >= '0' && text.front() <= '9' &&
                FitsByBacktracking(text.substr(1), mask.substr(1), decimalChar));
    if (m == '.')
        return text.empty() || ((text.front() == '.' || text.front() == decimalChar) &&
                                FitsByBacktracking(text.substr(1), mask.substr(1), decimalChar));
    return !text.empty() && text.front() == m && FitsByBacktracking(text.substr(1), mask.substr(1), decimalChar);
}

TEST(FormatMaskTest, InputMasksAgreeWithTheirRulesForEveryShortText) {
    // Masks with optional digits beside literal digits, literals, separators in odd places and a mask
    // that is only a separator; every text of up to five characters over an alphabet that reaches each rule.
    const char* masks[] = {"9999.9999", "99999999", "9.9", "99-99", "9(9)9", "995", "9.9.9", ".99", "9.",
                           ".",         "",         "a9b", "99.99x", "9,9"};
    const std::string alphabet = "15.,-a";
    std::size_t compared = 0;
    for (const char* mask : masks) {
        std::vector<std::string> texts{""};
        for (std::size_t start = 0, length = 0; length < 5; ++length) {
            const std::size_t end = texts.size();
            for (std::size_t i = start; i < end; ++i)
                for (const char c : alphabet) texts.push_back(texts[i] + c);
            start = end;
        }
        for (const std::string& text : texts) {
            for (const char decimalChar : {',', '.'}) {
                ASSERT_EQ(FitsInputMask(text, mask, decimalChar), FitsByBacktracking(text, mask, decimalChar))
                    << "mask \"" << mask << "\" text \"" << text << "\" separator " << decimalChar;
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 100000u);
}

TEST(FormatMaskTest, LongInputMasksAreCheckedWithoutBacktracking) {
    // Twenty-eight optional digits: trying each "9" both ways took over a second for a text that does not
    // fit, and twice as long for each further "9".
    const std::string nines(28, '9');
    EXPECT_TRUE(FitsInputMask(std::string(28, '7'), nines));
    EXPECT_FALSE(FitsInputMask(std::string(29, '7'), nines));
    EXPECT_FALSE(FitsInputMask(std::string(27, '7') + "x", nines));
    const std::string huge(2000, '9');
    EXPECT_TRUE(FitsInputMask(std::string(1999, '3'), huge));
    EXPECT_FALSE(FitsInputMask(std::string(1999, '3') + "-", huge));
}

}  // namespace
}  // namespace kv
