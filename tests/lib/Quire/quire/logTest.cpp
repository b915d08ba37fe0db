#include "quire/log.h"

#include "support/QuireTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(LogTest, MessagesReachTheCallbackCut)
{
    quire_test::LogCapture log;
    quire::log_error("bad tag %d\n", 7);
    quire::log_msg("%s", std::string(600, 'x').c_str());
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(log.Errors()[0], "bad tag 7\n");
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0], std::string(499, 'x'));

    quire::register_log_callback(nullptr);
    quire::log_error("dropped\n");
    EXPECT_EQ(log.Errors().size(), 1u);
}

TEST(LogTest, StandardLoggerWritesTheTextUnchangedToStandardError)
{
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    quire::standard_logger(true, "100% error\n");
    quire::standard_logger(false, "message\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "100% error\nmessage\n");
}

}  // namespace
