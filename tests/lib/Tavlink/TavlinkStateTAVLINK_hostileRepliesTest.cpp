// Hostile replies to the social state's requests, each run in a child process under a hard
// memory limit: every one ends in a refusal or a bounded result, never a crash or a cut file.
#include "Tavlink/TavlinkStateTAVLINK.h"
#include "support/MemoryLimitedChild.h"
#include "support/TavlinkTestRig.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace
{

constexpr std::size_t CHILD_BUDGET_BYTES = 768U << 20;

/// The server's log without the case's own request: the awards the reply led to.
std::string Awards(const std::string& log)
{
    std::istringstream lines(log);
    std::string line;
    std::string awards;
    while (std::getline(lines, line))
    {
        awards += line.rfind("f|85|", 0) == 0 ? line.substr(line.find("|t|") + 3) : "";
    }
    return awards;
}

TEST(TavlinkStateTAVLINKHostileRepliesTest, EveryHostileReplyIsRefusedOrBounded)
{
    struct Case
    {
        const char* body;
        bool download;
        const char* expected;
    };
    const Case cases[] = {
        {"social-field-1024", false, "portal [] awards [] file []"},
        {"social-long-item", false, "portal [] awards [] file []"},
        {"social-long-token", false, "portal [] awards [] file []"},
        {"social-flood", false, "portal [] awards [] file []"},
        {"social-bad-ids", false, "portal [] awards [] file []"},
        {"social-empty-items", false, "portal [] awards [1|] file []"},
        {"social-store-not-base64", true, "portal [alert Download failed\n] awards [] file []"},
        {"social-store-padding", true, "portal [alert Download failed\n] awards [] file []"},
        {"social-store-empty", true, "portal [alert Download failed\n] awards [] file []"},
        {"social-store-long-number", true,
         "portal [alert Download done\n] awards [] file [\x01\x02\x03]"},
    };
    SocialRig rig;
    ASSERT_TRUE(rig.server.IsRunning());
    for (const Case& c : cases)
    {
        rig.WriteConfig(std::string("/hostile/") + c.body);
        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            CHILD_BUDGET_BYTES,
            [&]
            {
                RecordingPortal portal;
                TavlinkMainThreadQueue mainThread;
                TavlinkEnvironment environment;
                environment.client = rig.BaseSettings();
                environment.portal = &portal;
                environment.mainThread = &mainThread;
                TavlinkStateTAVLINK state(environment);
                state.setUserUid("u77");
                state.setUserNumber("77");
                (void)state.NotifyTrophy(1);
                (void)state.BindTrophyAccount(77);
                state.Start();
                if (c.download)
                {
                    state.saveSaveFile("dl.dat");
                }
                else
                {
                    state.RequestTrophyList();
                }
                const bool idle = RunMainThreadUntil(mainThread, [&] { return state.IsIdle(); });
                mainThread.RunPending();
                return std::string(idle ? "" : "still running ") + "portal [" + portal.calls +
                       "] awards [" + Awards(rig.RequestLog()) + "] file [" +
                       rig.SavedFile("dl.dat") + "]";
            },
            60);
        ASSERT_TRUE(outcome.returned) << c.body << ": " << outcome.ending;
        EXPECT_EQ(outcome.text, c.expected) << c.body;
        std::remove((rig.root.path + "/requests.log").c_str());
        std::remove(rig.SavePath("dl.dat").c_str());
        std::remove(rig.SavePath("trophy.sav").c_str());
    }
}

}  // namespace
