#include "ferrix/core/SSharedString.h"

#include "core/SSharedStringHeap.h"
#include "ferrix/initSteps.h"
#include "ferrix/memory/allocHooks.h"
#include "support/CapturingLogger.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{

using ferrix::core::SSharedString;
using ferrix::core::detail::SharedStringHeap;
using ferrix::core::detail::SSharedStringHeap;

class SSharedStringTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(ferrix::init()); }
    void TearDown() override { EXPECT_TRUE(ferrix::exit()); }
};

TEST_F(SSharedStringTest, EqualTextsShareOneEntry)
{
    SSharedString a("diffuseMap");
    SSharedString b(std::string("diffuse").append("Map").c_str());
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.get(), b.get()) << "equality is identity of the entry";
    EXPECT_FALSE(a == SSharedString("specularMap"));
    EXPECT_EQ(SharedStringHeap->getElementCount(), 1u) << "the temporary handle released its entry";

    const std::uint32_t before = SharedStringHeap->getElementCount();
    EXPECT_TRUE(SSharedString("neverInterned", false).empty());
    EXPECT_EQ(SharedStringHeap->getElementCount(), before);
    EXPECT_TRUE(SSharedString("").empty());
    EXPECT_TRUE(SSharedString(nullptr).empty());
}

TEST_F(SSharedStringTest, LastHandleReleasesTheEntry)
{
    {
        SSharedString a("technique");
        SSharedString copy = a;
        SSharedString moved = std::move(copy);
        EXPECT_EQ(SharedStringHeap->getElementCount(), 1u);
    }
    EXPECT_EQ(SharedStringHeap->getElementCount(), 0u);
    EXPECT_EQ(SharedStringHeap->getFirstUsedBucket(), SharedStringHeap->getBucketCount());
}

TEST_F(SSharedStringTest, TableGrowsThroughThePrimeSizes)
{
    std::vector<SSharedString> names;
    std::vector<std::uint32_t> bucketCounts;
    for (int i = 0; i < 17; ++i)
    {
        names.emplace_back(("name" + std::to_string(i)).c_str());
        bucketCounts.push_back(SharedStringHeap->getBucketCount());
    }
    // Insertions 1-10 keep 11 buckets, the 11th grows to 17, the 17th to 29.
    const std::vector<std::uint32_t> expected = {11, 11, 11, 11, 11, 11, 11, 11, 11,
                                                 11, 17, 17, 17, 17, 17, 17, 29};
    EXPECT_EQ(bucketCounts, expected);
    for (int i = 0; i < 17; ++i)
    {
        EXPECT_EQ(SSharedString(("name" + std::to_string(i)).c_str(), false), names[i]);
    }
    names.clear();
    EXPECT_EQ(SharedStringHeap->getFirstUsedBucket(), SharedStringHeap->getBucketCount());
}

TEST_F(SSharedStringTest, HighBytesHashAsNegativeValues)
{
    std::uint32_t expected = 0;
    expected ^= expected * 64u + static_cast<std::uint32_t>(-128) + 0x9E3779B9u + expected / 4u;
    EXPECT_EQ(SSharedStringHeap::hash("\x80"), expected);
}

TEST_F(SSharedStringTest, OrderingFollowsTheTexts)
{
    std::map<SSharedString, int> byName;
    byName[SSharedString("zeta")] = 1;
    byName[SSharedString("alpha")] = 2;
    EXPECT_STREQ(byName.begin()->first.get(), "alpha");
}

TEST(SSharedStringLifetimeTest, HeapExistsOnlyWhileTheEngineRunsAndReportsLeftovers)
{
    EXPECT_TRUE(SSharedString("before").empty());
    testing_support::CapturingLogger logger;
    ASSERT_TRUE(ferrix::init());
    SSharedString* leftover = new SSharedString("leftover");
    ASSERT_TRUE(ferrix::exit());
    using Line = testing_support::CapturingLogger::Line;
    EXPECT_EQ(
        logger.lines,
        (std::vector<Line>{{"Shared string objects not properly cleaned up", ferrix::ELL_ERROR}}));
    EXPECT_EQ(SharedStringHeap, nullptr);
    // A handle that outlives the heap is never released into it; its entry stays allocated.
    const char* text = leftover->get();
    delete leftover;
    FerrixFree(const_cast<char*>(text) - sizeof(std::int32_t));
}

TEST(SSharedStringHeapTest, NextPrimeTable)
{
    const std::pair<std::uint64_t, std::uint32_t> cases[] = {{0, 5},
                                                             {5, 5},
                                                             {6, 11},
                                                             {16, 17},
                                                             {25, 29},
                                                             {4294967291ull, 4294967291u},
                                                             {5000000000ull, 4294967291u}};
    for (const auto& [x, prime] : cases)
    {
        EXPECT_EQ(SSharedStringHeap::nextPrime(x), prime) << x;
    }
}

}  // namespace
