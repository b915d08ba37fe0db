// Hostile success replies to the components, each read in a child process whose address space
// may grow by a bounded amount: a list count above the records present fails the reply with 40,
// and a list as long as the reply limit allows is read without a crash, a sanitizer report or a
// runaway allocation.
#include "Orbnet/OrbnetLeaderboard.h"
#include "Orbnet/OrbnetLogin.h"
#include "Orbnet/OrbnetMessage.h"
#include "Orbnet/OrbnetUser.h"
#include "Orbnet/OrbnetUserFriend.h"
#include "support/MemoryLimitedChild.h"
#include "support/OrbnetTestDoubles.h"
#include "support/WebServiceProcess.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

constexpr std::size_t COMPONENTS_CHILD_BUDGET_BYTES = 256U << 20;

/// Sends request from a component aimed at url and reads its reply; the observer's calls and
/// what the component then holds.
template <typename Component>
std::string Take(const std::string& url, const char* request,
                 const std::function<std::string(const Component&)>& holds)
{
    OrbnetSettings settings;
    AimedComponent<Component> component(settings, url);
    RecordingObserver observer;
    component.RegisterObserver(&observer);
    testing::internal::CaptureStderr();
    (void)component.SendByGet(request);
    const bool ended =
        PumpUntil([&] { component.Update(); }, [&] { return !component.IsEnabled(); }, 20000);
    (void)testing::internal::GetCapturedStderr();
    const std::string calls = observer.calls.substr(0, observer.calls.find(" ["));
    return (ended ? "" : "running ") + calls + " / " + holds(component);
}

TEST(OrbnetComponents_hostileRepliesTest, ListCountsAreBoundedByTheReply)
{
    WebServiceProcess server(ORBNET_DEFAULT_ALPHABET);
    ASSERT_TRUE(server.IsRunning());
    const auto friends = [](const OrbnetUserFriend& c)
    { return std::to_string(c.GetFriendsCount()); };
    struct Case
    {
        const char* name;
        std::function<std::string(const std::string&)> run;
        const char* outcome;
    };
    const Case cases[] = {
        {"friend-count",
         [&](const std::string& url) { return Take<OrbnetUserFriend>(url, "f|61|i|0|", friends); },
         "failure 61 40\n / 0"},
        {"friend-flood",
         [&](const std::string& url) { return Take<OrbnetUserFriend>(url, "f|61|i|0|", friends); },
         "success 61 / 60000"},
        {"header-count",
         [](const std::string& url)
         {
             return Take<OrbnetMessage>(url, "f|75|i|0|",
                                        [](const OrbnetMessage& c)
                                        { return std::to_string(c.GetHeaders().size()); });
         },
         "failure 75 40\n / 0"},
        {"ranking-flood",
         [](const std::string& url)
         {
             return Take<OrbnetLeaderboard>(url, "f|111|i|0|",
                                            [](const OrbnetLeaderboard& c)
                                            { return std::to_string(c.GetRowCount()); });
         },
         "success 111 / 300000"},
        {"product-flood",
         [](const std::string& url)
         {
             return Take<OrbnetLogin>(url, "f|95|i|0|",
                                      [](const OrbnetLogin& c)
                                      { return std::to_string(c.GetProducts().size()); });
         },
         "success 95 / 900001"},
        {"login-no-user",
         [](const std::string& url)
         {
             return Take<OrbnetLogin>(url, "f|15|i|0|",
                                      [](const OrbnetLogin& c)
                                      { return std::string(c.IsLoggedIn() ? "in" : "out"); });
         },
         "failure 15 40\n / out"},
        {"live-feed-count",
         [](const std::string& url)
         {
             return Take<OrbnetUser>(url, "f|111|i|0|",
                                     [](const OrbnetUser& c)
                                     { return std::to_string(c.GetLiveFeedCount()); });
         },
         "failure 111 40\n / -1"},
        {"user-info-overlong",
         [](const std::string& url)
         {
             return Take<OrbnetUser>(url, "f|81|i|0|",
                                     [](const OrbnetUser& c) { return c.GetUserInfo()[0].text; });
         },
         "failure 81 40\n / "},
        {"feed-deep",
         [](const std::string& url)
         {
             return Take<OrbnetUser>(url, "f|88|i|0|",
                                     [](const OrbnetUser& c) {
                                         return std::to_string(c.GetAdvertisementChannels().size());
                                     });
         },
         "failure 88 40\n / 0"},
    };
    for (const Case& c : cases)
    {
        const std::string url = server.Url(std::string("/hostile/") + c.name);
        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            COMPONENTS_CHILD_BUDGET_BYTES, [&] { return c.run(url); }, 60);
        ASSERT_TRUE(outcome.returned) << c.name << ": " << outcome.ending;
        EXPECT_EQ(outcome.text, c.outcome) << c.name;
    }
}

}  // namespace
