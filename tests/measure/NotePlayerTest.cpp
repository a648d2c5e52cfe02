/*
 * Checks the pitch NoteFrequency gives a note number and the samples NoteSamples renders from it,
 * by counting sign changes for pitch and taking the peak for loudness.
 */
#include "measure/NotePlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace kv {
namespace {

TEST(NotePlayerTest, NoteFrequencies)
{
    // Twelve steps double the frequency: 69 is 440 Hz, 81 is 880 Hz, and 60 is 440 * 2^(-9/12), or
    // 261.63 Hz.
    for (const auto& [note, hz] : std::vector<std::pair<int, double>>{
             {69, 440.0}, {81, 880.0}, {57, 220.0}, {60, 261.625565}, {72, 523.251131}, {90, 1479.977691}})
        EXPECT_NEAR(NoteFrequency(note), hz, 1e-6) << note;
}

// Zeros are skipped without forgetting the last sign: 5, 0, -3 counts one change and 5, 0, 5 none.
int SignChanges(const std::vector<std::int16_t>& s)
{
    int changes = 0, last = 0;
    for (std::int16_t v : s) {
        const int sign = (v > 0) - (v < 0);
        if (sign != 0 && last != 0 && sign != last)
            ++changes;
        if (sign != 0)
            last = sign;
    }
    return changes;
}

TEST(NotePlayerTest, SamplesCarryTheNoteAtItsLoudnessWithoutClicks)
{
    struct Row {
        int note, velocity, milliseconds;
    };
    for (const Row& r : std::vector<Row>{{90, 127, 500}, {72, 127, 500}, {72, 64, 200}, {60, 1, 100}}) {
        SCOPED_TRACE(r.note);
        const auto s = NoteSamples(r.note, r.velocity, r.milliseconds, 22050);
        ASSERT_EQ(s.size(), static_cast<std::size_t>(22050 * r.milliseconds / 1000));
        // Two sign changes a period.
        const double expected = 2 * NoteFrequency(r.note) * r.milliseconds / 1000.0;
        EXPECT_NEAR(SignChanges(s), expected, 3);
        const int peak = std::abs(*std::max_element(s.begin(), s.end(), [](auto a, auto b) { return std::abs(a) < std::abs(b); }));
        // Peak grows linearly with velocity: 64 gives about 8256. The extra 1 allows for rounding
        // at velocity 1, where the peak is just 129.
        EXPECT_NEAR(peak, 16383.0 * r.velocity / 127, 16383.0 * r.velocity / 127 * 0.01 + 1);
        EXPECT_LT(std::abs(s.front()), 100);
        EXPECT_LT(std::abs(s.back()), 100);
    }
    // Velocity 0 ends a note: silence of the length asked.
    EXPECT_EQ(NoteSamples(72, 0, 100, 22050), std::vector<std::int16_t>(2205, 0));
    // No duration or no sample rate gives an empty result.
    EXPECT_TRUE(NoteSamples(72, 127, 0, 22050).empty());
    EXPECT_TRUE(NoteSamples(72, 127, 500, 0).empty());
}

} // namespace
} // namespace kv
