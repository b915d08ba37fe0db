// Hostile replies from the test web service, each taken by the HTTP client in a child process
// whose address space may grow by a bounded amount: every one must fail the request with one
// reason, without a crash, a sanitizer report or a runaway allocation.
#include "Orbnet/OrbnetHttp.h"
#include "Orbnet/OrbnetSettings.h"
#include "support/MemoryLimitedChild.h"
#include "support/OrbnetTestDoubles.h"
#include "support/WebServiceProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

constexpr std::size_t HTTP_CHILD_BUDGET_BYTES = 256U << 20;

TEST(OrbnetHttp_hostileRepliesTest, EveryHostileReplyFailsWithItsReason)
{
    WebServiceProcess server(ORBNET_DEFAULT_ALPHABET);
    ASSERT_TRUE(server.IsRunning());
    struct Case
    {
        const char* name;
        const char* reason;
    };
    const Case cases[] = {
        {"huge-length", "Content-Length above the body limit"},
        {"endless-chunk-size", "chunk line too long"},
        {"overlong-line", "header too long"},
        {"nul-header", "NUL byte in the header"},
        {"bad-chunk-hex", "chunk size is not hexadecimal"},
        {"oversize-header", "header too long"},
        {"huge-chunk", "chunk above the chunk limit"},
        {"endless-body", "body above the limit"},
    };
    for (const Case& c : cases)
    {
        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            HTTP_CHILD_BUDGET_BYTES,
            [&]
            {
                OrbnetSettings settings;
                OrbnetHttp http("7", settings);
                testing::internal::CaptureStderr();
                (void)http.sendByGet(server.Url(std::string("/hostile/") + c.name).c_str(), "b=Zg");
                const bool ended = PumpUntil([&] { http.UpdateRequest(); },
                                             [&] { return !http.IsInProgress(); }, 20000);
                const std::string log = testing::internal::GetCapturedStderr();
                return std::string(ended ? "ended" : "running") +
                       (http.IsErrorOccurred() ? " error" : " success") +
                       (log.find(c.reason) != std::string::npos ? " reason" : "\n" + log);
            },
            60);
        ASSERT_TRUE(outcome.returned) << c.name << ": " << outcome.ending;
        EXPECT_EQ(outcome.text, "ended error reason") << c.name;
    }
}

}  // namespace
