#include "Utils/Assert.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class AssertLevel
{
public:
    explicit AssertLevel(int level) : m_saved(gAssertLevel) { gAssertLevel = level; }
    ~AssertLevel() { gAssertLevel = m_saved; }

private:
    int m_saved;
};

TEST(AssertTest, LevelsDecideWhatAFailedCheckDoes)
{
    {
        AssertLevel level(0);
        testing::internal::CaptureStderr();
        ASSERT(1 + 1 == 3);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
    {
        AssertLevel level(1);
        testing::internal::CaptureStderr();
        ASSERT(1 + 1 == 3);
        const int line = __LINE__ - 1;
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "ASSERT(1 + 1 == 3) FAILED: tests/sources/Utils/AssertTest.cpp:" +
                      std::to_string(line) + "\n");
    }
    {
        AssertLevel level(2);
        testing::internal::CaptureStderr();
        ReportAssertFailureNoStop("false", "x.cpp", 3);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "ASSERT(false) FAILED: x.cpp:3\n");
        EXPECT_DEATH(ASSERT(gAssertLevel == 0), "ASSERT\\(gAssertLevel == 0\\) FAILED");
    }
}

}  // namespace
