// The online singletons: made once on first use, and an instance that cannot be allocated is
// reported and answered as null instead of being used.
#include "Game/Multiplayer/OnlineSingleton.h"

#include "Game/Multiplayer/OnlineGameState.h"
#include "Utils/Assert.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <new>
#include <string>

namespace
{

/// A type whose allocation always fails.
struct Unallocatable
{
    static void* operator new(std::size_t, const std::nothrow_t&) noexcept { return nullptr; }
    static void operator delete(void*) noexcept {}
};

TEST(OnlineSingletonTest, TheInstanceIsMadeOnceAndAFailedAllocationIsReportedAsNull)
{
    OnlineGameState* state = OnlineSingleton<OnlineGameState>::GetInstance();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(OnlineSingleton<OnlineGameState>::GetInstance(), state);

    const int savedLevel = gAssertLevel;
    gAssertLevel = 1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(OnlineSingleton<Unallocatable>::GetInstance(), nullptr);
    const std::string report = testing::internal::GetCapturedStderr();
    gAssertLevel = savedLevel;
    EXPECT_NE(report.find("ASSERT(m_instance != 0) FAILED"), std::string::npos) << report;
}

}  // namespace
