// Bulk work over the cores: the parallel map itself, and collections computed over many threads holding
// the very bits that one thread gives them.
#include "model/ParallelMap.h"
#include "model/Recalculate.h"

#include "SpecimenBits.h"

#include "colour/ReferenceTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace kv {
namespace {

TEST(ParallelMapTest, ResultsComeBackInOrderAndProgressStaysOnTheCallingThread)
{
    const auto caller = std::this_thread::get_id();
    for (const unsigned threads : {0u, 1u, 3u}) {
        for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{100000}}) {
            std::vector<std::size_t> reports;
            bool elsewhere = false;
            ParallelControl control;
            control.threads = threads;
            control.progress = [&](std::size_t done, std::size_t total) {
                elsewhere |= std::this_thread::get_id() != caller;
                EXPECT_EQ(total, count);
                reports.push_back(done);
            };
            const auto results = ParallelMap<std::uint64_t>(count, [](std::size_t i) { return i * i + 1; }, control);
            ASSERT_TRUE(results);
            ASSERT_EQ(results->size(), count);
            for (std::size_t i = 0; i < count; ++i)
                ASSERT_EQ((*results)[i], i * i + 1) << threads << " threads, " << count << " items";
            EXPECT_FALSE(elsewhere) << "progress is told on the calling thread only";
            EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
            if (count > 0) {
                ASSERT_FALSE(reports.empty());
                EXPECT_EQ(reports.back(), count);
            }
        }
    }
}

// The look that the user-interface thread takes while it waits (the progress window's picture shown again):
// on the waiting thread only, never from a worker, and at most once in kWaitLookMs however many items and
// chunks finish meanwhile; a run done on the calling thread, which does not wait, takes none.
std::atomic<int> gLooks{0};
std::atomic<bool> gLookedElsewhere{false};
std::thread::id gWaiting;

void CountLook()
{
    ++gLooks;
    if (std::this_thread::get_id() != gWaiting)
        gLookedElsewhere = true;
}

TEST(ParallelMapTest, TheWaitingThreadLooksNowAndThenNeverPerItem)
{
    gWaiting = std::this_thread::get_id();
    SetWaitLook(&CountLook);
    struct NoLook {
        ~NoLook() { SetWaitLook(nullptr); }
    } noLook;
    for (const unsigned threads : {1u, 4u}) {
        gLooks = 0;
        gLookedElsewhere = false;
        ParallelControl control;
        control.threads = threads;
        // Many short chunks, each finished chunk waking the waiting thread, for at least a few looks' time.
        const auto start = std::chrono::steady_clock::now();
        ParallelFor(
            4000, [](std::size_t) { std::this_thread::sleep_for(std::chrono::microseconds(100)); }, control);
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_FALSE(gLookedElsewhere) << threads << " threads";
        if (threads == 1) {
            EXPECT_EQ(gLooks, 0) << "a run on the calling thread waits on no worker";
            continue;
        }
        EXPECT_GE(gLooks, 1);
        EXPECT_LE(gLooks, waited / std::chrono::milliseconds(kWaitLookMs) + 1)
            << "looked more often than once in " << kWaitLookMs << " ms";
    }
}

TEST(ParallelMapTest, AStopRequestEndsTheRunEarlyAndAFailureIsThrownOnTheCaller)
{
    for (const unsigned threads : {1u, 4u}) {
        std::atomic<std::size_t> ran{0};
        ParallelControl control;
        control.threads = threads;
        std::atomic<int> asked{0};
        control.stopRequested = [&] { return ++asked >= 2; };
        const std::size_t count = 200000;
        const auto outcome = ParallelFor(
            count,
            [&](std::size_t i) {
                ++ran;
                // Past the first chunks the work waits for the stop request, so that the run cannot end
                // before it however seldom a busy machine lets the calling thread ask.
                while (i >= 4096 && asked.load() < 2)
                    std::this_thread::yield();
                std::this_thread::sleep_for(std::chrono::microseconds(20));
            },
            control);
        EXPECT_TRUE(outcome.stopped) << threads;
        EXPECT_EQ(outcome.done, ran.load());
        EXPECT_LT(outcome.done, count);
        EXPECT_FALSE(ParallelMap<int>(count, [](std::size_t) { return 1; }, control)) << "a stopped map gives nothing";
    }

    ParallelControl four;
    four.threads = 4;
    std::atomic<std::size_t> after{0};
    std::atomic<bool> thrown{false};
    EXPECT_THROW(ParallelFor(
                     100000,
                     [&](std::size_t i) {
                         if (i == 777) {
                             thrown = true;
                             throw std::runtime_error("item 777");
                         }
                         // The other threads hold back until the failure, however the threads are scheduled
                         // on a busy machine; after it, only the chunks they hold may still run.
                         const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                         while (i > 1000 && !thrown && std::chrono::steady_clock::now() < deadline)
                             std::this_thread::yield();
                         // The failing thread still unwinds before the run learns of the failure, and a busy
                         // machine may pause it there: items after the failure are slow (the 49,000 items
                         // up to 50000 take 16 s over three threads), so that the chunks held cannot run far
                         // past it in the meantime.
                         if (thrown)
                             std::this_thread::sleep_for(std::chrono::milliseconds(1));
                         if (i > 50000)
                             ++after;
                     },
                     four),
                 std::runtime_error);
    EXPECT_EQ(after.load(), 0u) << "no chunk is begun once an item failed";

    // A progress display that fails stops the workers before its failure reaches the caller.
    four.progress = [](std::size_t, std::size_t) { throw std::logic_error("display gone"); };
    EXPECT_THROW(ParallelFor(100000, [](std::size_t) { std::this_thread::sleep_for(std::chrono::microseconds(5)); }, four),
                 std::logic_error);
}

// ---- Collections computed both ways ----

std::shared_ptr<Specimen> Varied(std::size_t i)
{
    static constexpr SpectrumType kTypes[] = {SpectrumType::EmissiveLight, SpectrumType::EmissiveMonitor,
                                              SpectrumType::Observer, SpectrumType::Reflective,
                                              SpectrumType::Transmissive};
    // Sampling steps and ranges the resampling offers, some covering only part of 380-780 nm.
    struct Sampling {
        std::int64_t start, inc, count;
    };
    static constexpr Sampling kSamplings[] = {{380, 10, 41}, {400, 10, 31}, {360, 5, 89}, {380, 1, 401},
                                              {380, 2, 201}, {390, 3, 131}, {380, 4, 101}, {375, 10, 44},
                                              {380, 7, 50}}; // the last cannot be resampled
    auto s = std::make_shared<Specimen>();
    s->Id1 = "Specimen " + std::to_string(i);
    s->Type = kTypes[i % 5];
    const Sampling& sampling = kSamplings[(i / 5) % std::size(kSamplings)];
    s->DataStart = sampling.start;
    s->DataInc = sampling.inc;
    s->DataEnd = sampling.start + (sampling.count - 1) * sampling.inc;
    s->ResizeSampledData(sampling.count, i % 3 == 0);
    const double peak = 420.0 + static_cast<double>((i * 37) % 330);
    const double width = 20.0 + static_cast<double>((i * 13) % 120);
    const double base = 0.01 * static_cast<double>(i % 17);
    for (std::int64_t k = 0; k < sampling.count; ++k) {
        const double nm = static_cast<double>(sampling.start + k * sampling.inc);
        double v = base + std::exp(-std::pow((nm - peak) / width, 2));
        if (s->Type == SpectrumType::EmissiveLight || s->Type == SpectrumType::EmissiveMonitor)
            v *= 0.5 + static_cast<double>(i % 7); // light of any strength
        s->DataOriginal[static_cast<std::size_t>(k)] = v;
    }
    return s;
}

std::vector<std::shared_ptr<Specimen>> Copies(const std::vector<std::shared_ptr<Specimen>>& from)
{
    std::vector<std::shared_ptr<Specimen>> to;
    for (const auto& s : from)
        to.push_back(s ? std::make_shared<Specimen>(*s) : nullptr);
    return to;
}

class BulkColorimetryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildReferenceTables(); }

    static std::vector<std::shared_ptr<Specimen>> Collection(std::size_t n)
    {
        std::vector<std::shared_ptr<Specimen>> list;
        for (std::size_t i = 0; i < n; ++i)
            list.push_back(Varied(i));
        list.push_back(nullptr); // an empty slot is passed over
        return list;
    }

    // The viewings a collection goes through in turn: both observers, several illuminants, the custom
    // light, absolute and relative.
    static std::vector<CollectionViewing> Viewings()
    {
        auto reference = Varied(0); // an emissive light
        reference->Id1 = "Reference";
        auto custom = Varied(15);
        custom->Id1 = "Custom light";
        std::vector<CollectionViewing> viewings;
        const auto add = [&](int observer, Illuminant illuminant, bool relative) {
            CollectionViewing v = CollectionViewing::Defaults();
            v.observer = observer;
            v.customIlluminant = custom;
            v.customIlluminantDefined = true;
            v.relativeReference = reference;
            v.relative = relative;
            EXPECT_TRUE(v.setIlluminant(CodeOf(illuminant)));
            viewings.push_back(v);
        };
        EXPECT_TRUE(custom->Init1nmData());
        EXPECT_TRUE(ComputeUnderViewing(*reference, CollectionViewing::Defaults()));
        add(0, Illuminant::D65, false);
        add(1, Illuminant::A, false);
        add(0, Illuminant::F11, true);
        add(1, Illuminant::Custom, true);
        return viewings;
    }
};

TEST_F(BulkColorimetryTest, EveryThreadCountGivesTheBitsOfOneThread)
{
    const auto source = Collection(10000);
    auto one = Copies(source);
    auto many = Copies(source);
    ParallelControl single;
    single.threads = 1;
    std::size_t round = 0;
    for (const CollectionViewing& viewing : Viewings()) {
        const RecalculationResult a = RecalculateCollection(one, viewing, single);
        const RecalculationResult b = RecalculateCollection(many, viewing, ParallelControl{});
        EXPECT_EQ(a.computed, b.computed) << round;
        EXPECT_EQ(a.failed, b.failed) << round;
        EXPECT_GT(a.computed, 8000u) << round;
        EXPECT_GT(a.failed, 0u) << "the 7-nm specimens are never computed";
        for (std::size_t i = 0; i < one.size(); ++i)
            if (one[i]) {
                ASSERT_TRUE(test::SameSpecimenBits(*one[i], *many[i])) << "round " << round;
            }
        ++round;
    }

    // Opening a file computes with the viewing alone, without the relative pair: the same both ways.
    auto readOne = Copies(source);
    auto readMany = Copies(source);
    const CollectionViewing viewing = Viewings()[1];
    const auto asRead = [&viewing](Specimen& s) { return ComputeAsRead(s, viewing); };
    ComputeSpecimens(readOne, asRead, single);
    ComputeSpecimens(readMany, asRead);
    for (std::size_t i = 0; i < readOne.size(); ++i)
        if (readOne[i]) {
            ASSERT_TRUE(test::SameSpecimenBits(*readOne[i], *readMany[i]));
        }
}

TEST_F(BulkColorimetryTest, AStoppedRecalculationLeavesTheCollectionAsItWas)
{
    auto collection = Collection(10000);
    const auto viewings = Viewings();
    ASSERT_EQ(RecalculateCollection(collection, viewings[0]).stopped, false);
    // A few specimens never computed yet: their first computation also makes their 1-nm data.
    for (std::size_t i = 0; i < collection.size(); i += 997)
        if (collection[i])
            *collection[i] = *Varied(i);
    const auto before = Copies(collection);

    ParallelControl control;
    control.threads = 2;
    std::size_t progressed = 0;
    control.progress = [&](std::size_t done, std::size_t) { progressed = done; };
    control.stopRequested = [&] { return progressed > 0; }; // as soon as the first chunk is in
    const RecalculationResult result = RecalculateCollection(collection, viewings[3], control);
    EXPECT_TRUE(result.stopped);
    EXPECT_GT(progressed, 0u);
    EXPECT_LT(progressed, collection.size() - 1);
    for (std::size_t i = 0; i < collection.size(); ++i)
        if (collection[i]) {
            ASSERT_TRUE(test::SameSpecimenBits(*collection[i], *before[i]));
        }

    // Asked but never stopped, the run is an ordinary recalculation.
    auto plain = Copies(before);
    control.stopRequested = [] { return false; };
    const RecalculationResult whole = RecalculateCollection(collection, viewings[3], control);
    EXPECT_FALSE(whole.stopped);
    EXPECT_EQ(whole.computed, RecalculateCollection(plain, viewings[3]).computed);
    for (std::size_t i = 0; i < collection.size(); ++i)
        if (collection[i]) {
            ASSERT_TRUE(test::SameSpecimenBits(*collection[i], *plain[i]));
        }
}

TEST_F(BulkColorimetryTest, AFailingSpecimenIsMarkedNotComputedAndTheOthersAreUnaffected)
{
    auto collection = Collection(3000);
    auto alone = Copies(collection);
    const CollectionViewing viewing = Viewings()[1];
    const auto throwing = [&viewing](Specimen& s) {
        if (s.Id1 == "Specimen 1234")
            throw std::runtime_error("no memory for this one");
        return ComputeAsRead(s, viewing);
    };
    ASSERT_TRUE(ComputeAsRead(*collection[1234], viewing)); // results from before, to be marked stale
    const RecalculationResult result = ComputeSpecimens(collection, throwing);
    EXPECT_FALSE(collection[1234]->ResultsAvailable);
    EXPECT_FALSE(result.stopped);

    std::size_t failed = 0;
    for (std::size_t i = 0; i < alone.size(); ++i) {
        if (!alone[i] || i == 1234)
            continue;
        if (!ComputeAsRead(*alone[i], viewing)) {
            ++failed;
            alone[i]->ResultsAvailable = false;
        }
        ASSERT_TRUE(test::SameSpecimenBits(*collection[i], *alone[i]));
    }
    EXPECT_EQ(result.failed, failed + 1);
    EXPECT_EQ(result.computed, alone.size() - 1 - result.failed);
}

} // namespace
} // namespace kv
