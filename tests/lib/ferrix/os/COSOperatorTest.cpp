#include "ferrix/IOSOperator.h"

#include <gtest/gtest.h>

namespace
{

TEST(COSOperatorTest, VersionWidensEachByteSignExtended)
{
    const auto withText = ferrix::createOSOperator("Linux 6\xE9");
    const ferrix::core::stringw& version = withText->getOperationSystemVersion();
    ASSERT_EQ(version.size(), 8u);
    EXPECT_EQ(version[0], L'L');
    EXPECT_EQ(static_cast<int>(version[7]), static_cast<int>(static_cast<signed char>('\xE9')));
    EXPECT_EQ(withText->getTextFromClipboard(), nullptr);
    EXPECT_FALSE(withText->getSystemMemory(nullptr, nullptr));
    EXPECT_EQ(withText->getReferenceCount(), 1);

    const auto withNull = ferrix::createOSOperator(nullptr);
    EXPECT_TRUE(withNull->getOperationSystemVersion().empty());
    EXPECT_EQ(withNull->getReferenceCount(), 1);
}

TEST(COSOperatorTest, ProcessorSpeedReportsTheSameSuccessWithOrWithoutAPointer)
{
    const auto os = ferrix::createOSOperator("Linux");
    ferrix::core::u32 mhz = 0;
    const bool withPointer = os->getProcessorSpeedMHz(&mhz);
    EXPECT_EQ(os->getProcessorSpeedMHz(nullptr), withPointer);
    if (withPointer)
    {
        EXPECT_GT(mhz, 0u);
    }
}

}  // namespace
