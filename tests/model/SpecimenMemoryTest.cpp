// What a specimen costs in memory, measured at the allocator: the heap that one specimen holds, and that
// recomputing its colorimetry allocates nothing.
#include "model/Specimen.h"
#include "model/SpecimenGroup.h"

#include "colour/RGBSpaces.h"
#include "colour/ReferenceTables.h"

#include "model/SrgbFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

namespace {

// Every allocation of this test program goes through here; a header in front of each block keeps its size
// so that frees can be counted too. Every form of operator new and delete is replaced (plain, array,
// nothrow, sized and over-aligned): a form left to the library would hand a block without the header to
// these frees, or free one of these blocks without it (std::stable_sort takes its buffer through the
// nothrow form).
std::atomic<long long> gLiveBytes{0};
std::atomic<long long> gAllocations{0};
// When positive, counts down with every allocation and refuses the one that reaches 0.
std::atomic<long long> gFailAt{0};
constexpr std::size_t kHeader = alignof(std::max_align_t);

std::size_t HeaderFor(std::size_t alignment) { return alignment > kHeader ? alignment : kHeader; }

void* CountedAllocate(std::size_t size, std::size_t alignment = kHeader)
{
    if (gFailAt > 0 && --gFailAt == 0)
        throw std::bad_alloc();
    const std::size_t header = HeaderFor(alignment);
    void* block = nullptr;
    if (alignment > kHeader) {
        const std::size_t total = (size + header + alignment - 1) / alignment * alignment;
        block = std::aligned_alloc(alignment, total);
    } else {
        block = std::malloc(size + header);
    }
    if (block == nullptr)
        throw std::bad_alloc();
    void* p = static_cast<char*>(block) + header;
    *(static_cast<std::size_t*>(p) - 1) = size;
    gLiveBytes += static_cast<long long>(size);
    ++gAllocations;
    return p;
}

void* CountedAllocateNoThrow(std::size_t size, std::size_t alignment = kHeader) noexcept
{
    try {
        return CountedAllocate(size, alignment);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void CountedFree(void* p, std::size_t alignment = kHeader) noexcept
{
    if (p == nullptr)
        return;
    gLiveBytes -= static_cast<long long>(*(static_cast<std::size_t*>(p) - 1));
    std::free(static_cast<char*>(p) - HeaderFor(alignment));
}

std::size_t Alignment(std::align_val_t a) { return static_cast<std::size_t>(a); }

} // namespace

void* operator new(std::size_t size) { return CountedAllocate(size); }
void* operator new[](std::size_t size) { return CountedAllocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocateNoThrow(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocateNoThrow(size); }
void* operator new(std::size_t size, std::align_val_t a) { return CountedAllocate(size, Alignment(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return CountedAllocate(size, Alignment(a)); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return CountedAllocateNoThrow(size, Alignment(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return CountedAllocateNoThrow(size, Alignment(a));
}
void operator delete(void* p) noexcept { CountedFree(p); }
void operator delete[](void* p) noexcept { CountedFree(p); }
void operator delete(void* p, std::size_t) noexcept { CountedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { CountedFree(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { CountedFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { CountedFree(p); }
void operator delete(void* p, std::align_val_t a) noexcept { CountedFree(p, Alignment(a)); }
void operator delete[](void* p, std::align_val_t a) noexcept { CountedFree(p, Alignment(a)); }
void operator delete(void* p, std::size_t, std::align_val_t a) noexcept { CountedFree(p, Alignment(a)); }
void operator delete[](void* p, std::size_t, std::align_val_t a) noexcept { CountedFree(p, Alignment(a)); }
void operator delete(void* p, std::align_val_t a, const std::nothrow_t&) noexcept { CountedFree(p, Alignment(a)); }
void operator delete[](void* p, std::align_val_t a, const std::nothrow_t&) noexcept
{
    CountedFree(p, Alignment(a));
}

namespace kv {
namespace {

class SpecimenMemoryTest : public test::SrgbFixture {
protected:
    static void FillTenNm(Specimen& s, SpectrumType type)
    {
        s.Type = type;
        s.DataStart = 380;
        s.DataEnd = 780;
        s.DataInc = 10;
        ASSERT_TRUE(s.ResizeSampledData(41));
        for (std::size_t k = 0; k < 41; ++k)
            s.DataOriginal[k] = 0.3 + 0.2 * std::sin(static_cast<double>(k) / 5.0);
    }

    bool Compute(Specimen& s)
    {
        return s.ComputeColorimetry(0, gIlluminantSPD[4], false, nullptr, false, nullptr, 64.0, 0.69, 1.0, 1.0,
                                    srgb_, invGamma_, kCompandingSRGB);
    }
};

TEST_F(SpecimenMemoryTest, ReflectiveTenNmSpecimenWithResultsHoldsUnderSixKilobytes)
{
    const long long before = gLiveBytes;
    auto s = std::make_shared<Specimen>();
    FillTenNm(*s, SpectrumType::Reflective);
    s->Id1 = "Patch A1 of the customer's proof, second sheet";
    ASSERT_TRUE(Compute(*s));
    const long long held = gLiveBytes - before;

    EXPECT_LT(held, 6 * 1024);
    // The specimen's own account of its size agrees with the allocator (the shared pointer's control
    // block adds a few bytes).
    EXPECT_LE(static_cast<long long>(s->Footprint()), held);
    EXPECT_GE(static_cast<long long>(s->Footprint()) + 64, held);

    s.reset();
    EXPECT_EQ(gLiveBytes, before); // releasing the last holder frees everything
}

TEST_F(SpecimenMemoryTest, RecomputingAllocatesNothing)
{
    for (const SpectrumType type : {SpectrumType::Reflective, SpectrumType::EmissiveLight}) {
        Specimen s;
        FillTenNm(s, type);
        ASSERT_TRUE(Compute(s)); // the first call resamples and sizes the result arrays
        const long long count = gAllocations;
        ASSERT_TRUE(Compute(s));
        ASSERT_TRUE(Compute(s));
        EXPECT_EQ(gAllocations, count) << static_cast<int>(type);
    }
}

// Refuses the n-th allocation from now on, for every n until an attempt gets through: each refusal must
// leave the group as it was. Returns how many attempts failed.
template <typename Group, typename Add>
int FailEachAllocationInTurn(Group& group, const Add& add, std::size_t sizeBefore)
{
    int failures = 0;
    for (long long n = 1;; ++n) {
        gFailAt = n;
        const bool added = add();
        gFailAt = 0;
        if (added)
            return failures;
        ++failures;
        EXPECT_EQ(group.Specimens.size(), sizeBefore) << n;
    }
}

TEST(SpecimenGroupMemoryTest, AFailedAdditionLeavesTheGroupAsItWas)
{
    Specimen source;
    source.Id1 = "A name long enough to need storage of its own";
    ASSERT_TRUE(source.ResizeSampledData(41, true));

    SpecimenGroup group;
    ASSERT_TRUE(group.SpecimenAdd(&source));
    const int failures = FailEachAllocationInTurn(group, [&] { return group.SpecimenAdd(&source); }, 1);
    EXPECT_GE(failures, 3); // the specimen, its text and its arrays each needed storage
    ASSERT_EQ(group.Specimens.size(), 2u);
    EXPECT_EQ(group.Specimens[1]->Id1, source.Id1);

    SearchResultGroup results;
    auto match = std::make_shared<Specimen>();
    for (int i = 0; i < 4; ++i) // fill up to the vectors' capacity, so the next addition must grow them
        ASSERT_TRUE(results.SpecimenAdd(match, "Collection", 0.1 * i));
    const int refused = FailEachAllocationInTurn(
        results, [&] { return results.SpecimenAdd(match, "Proof", 0.5); /* a short title: no storage of its own */ }, 4);
    EXPECT_GE(refused, 1);
    EXPECT_EQ(results.CollectionName.size(), 5u);
    EXPECT_EQ(results.Metric1.size(), 5u);
}

} // namespace
} // namespace kv
