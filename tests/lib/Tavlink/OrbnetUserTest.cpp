// The social user requests against the test web service on loopback: what the server reads,
// what the observer hears, and the client's time limits on an injected clock.
#include "Tavlink/OrbnetUser.h"

#include "Orbnet/OrbnetHostCache.h"
#include "Orbnet/OrbnetHttp.h"
#include "Orbnet/OrbnetSocket.h"
#include "support/OrbnetTestDoubles.h"
#include "support/TavlinkTestRig.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

class TavlinkOrbnetUserTest : public testing::Test
{
protected:
    TavlinkOrbnetUserTest() { rig.WriteConfig("/ws/social"); }

    /// A user component of the rig's configuration, uid "u77", with the observer registered.
    std::unique_ptr<tavlink::OrbnetUser> MakeUser(const OrbnetSettings& settings)
    {
        auto user = std::make_unique<tavlink::OrbnetUser>(tavlink::ClientSettings(settings));
        user->SetUID("u77");
        user->RegisterObserver(&observer);
        return user;
    }

    /// Runs send on a new user and returns the observer's calls and the server's log.
    std::string Exchange(const std::function<int(tavlink::OrbnetUser&)>& send)
    {
        std::unique_ptr<tavlink::OrbnetUser> user = MakeUser(rig.BaseSettings());
        const int sent = send(*user);
        std::string text = "sent " + std::to_string(sent) + "\n" + FinishRequest(*user, observer);
        return text + "server " + rig.RequestLog();
    }

    SocialRig rig;
    RecordingObserver observer;
};

TEST_F(TavlinkOrbnetUserTest, RequestsCarryTheirFieldsAndRefusedOnesSendNothing)
{
    struct Case
    {
        const char* name;
        std::function<int(tavlink::OrbnetUser&)> send;
        std::string expected;
    };
    const int three[] = {4, 9, 12};
    const int one[] = {7};
    std::vector<int> longList;
    // 180 four-digit ids joined by ',' make 899 characters: the longest award.
    for (int id = 1000; id < 1180; ++id)
    {
        longList.push_back(id);
    }
    std::string longText;
    for (const int id : longList)
    {
        longText += (longText.empty() ? "" : ",") + std::to_string(id);
    }
    ASSERT_EQ(longText.size(), 899U);
    std::vector<int> tooLong = longList;
    tooLong.back() = 11179;
    const std::string head = "f|%|i|4242|u|u77|";
    const auto server = [&head](const char* id, const std::string& rest)
    {
        std::string line = head;
        line.replace(line.find('%'), 1, id);
        return "server " + line + rest + "\n";
    };
    const Case cases[] = {
        {"award of three", [&](auto& u) { return u.sendAwardTrophy(three, 3); },
         "sent 1\nsuccess 85 [] 0\n" + server("85", "t|4,9,12|")},
        {"award of one", [&](auto& u) { return u.sendAwardTrophy(one, 1); },
         "sent 1\nsuccess 85 [] 0\n" + server("85", "t|7|")},
        {"award of 899 characters",
         [&](auto& u) { return u.sendAwardTrophy(longList.data(), 180); },
         "sent 1\nsuccess 85 [] 0\n" + server("85", "t|" + longText + "|")},
        {"award of 900 characters", [&](auto& u) { return u.sendAwardTrophy(tooLong.data(), 180); },
         "sent 0\nfailure 85 -100\nserver "},
        {"award of none", [&](auto& u) { return u.sendAwardTrophy(three, 0); },
         "sent 0\nfailure 85 -100\nserver "},
        {"trophy list", [](auto& u) { return u.sendGetGameTrophyList(-1); },
         "sent 1\nsuccess 86 [3^Slayer^Slay^30^i3|0^First^Begin^5^i0|4^Hoard^Gold^40^i4|"
         "1^Walker^Walk^10^i1|2^Sage^Read^20^i2|] 96\n" +
             server("86", "")},
        {"trophy list page", [](auto& u) { return u.sendGetGameTrophyList(2); },
         "sent 1\nsuccess 86 [3^Slayer^Slay^30^i3|0^First^Begin^5^i0|4^Hoard^Gold^40^i4|"
         "1^Walker^Walk^10^i1|2^Sage^Read^20^i2|] 96\n" +
             server("86", "p|2|")},
        {"stock avatar", [](auto& u) { return u.sendUploadUserPhoto("s12-knight"); },
         "sent 1\nsuccess 71 [] 0\n" + server("71", "d|s12|")},
        {"picture", [](auto& u) { return u.sendUploadUserPhoto("\"AQID-x"); },
         "sent 1\nsuccess 71 [] 0\n" + server("71", "d|\"AQID-x|")},
        {"no picture", [](auto& u) { return u.sendUploadUserPhoto(nullptr); },
         "sent 0\nfailure 71 -100\nserver "},
        {"own store entry missing",
         [](auto& u) { return u.sendGetUserStoreData("saveFile", nullptr); },
         "sent 1\nfailure 65 64\n" + server("65", "k|saveFile|")},
        {"no key", [](auto& u) { return u.sendGetUserStoreData(nullptr, "bob"); },
         "sent 0\nfailure 65 -100\nserver "},
        {"store data with a separator", [](auto& u) { return u.sendSetUserStoreData("k", "a|b"); },
         "sent 0\nfailure 66 -100\nserver "},
        {"store data longer than a reply field",
         [](auto& u) { return u.sendSetUserStoreData("k", std::string(1024, 'A').c_str()); },
         "sent 0\nfailure 66 -100\nserver "},
        // A text without its closing '|' gets one.
        {"open text", [](auto& u) { return u.SendByGet("f|86|i|4242|u|u77"); },
         "sent 1\nsuccess 86 [3^Slayer^Slay^30^i3|0^First^Begin^5^i0|4^Hoard^Gold^40^i4|"
         "1^Walker^Walk^10^i1|2^Sage^Read^20^i2|] 96\n" +
             server("86", "")},
    };
    for (const Case& c : cases)
    {
        std::remove((rig.root.path + "/requests.log").c_str());
        EXPECT_EQ(Exchange(c.send), c.expected) << c.name;
    }
}

TEST_F(TavlinkOrbnetUserTest, AStoreEntryOfAnotherUserComesWithItsNumber)
{
    std::unique_ptr<tavlink::OrbnetUser> user = MakeUser(rig.BaseSettings());
    ASSERT_EQ(user->sendSetUserStoreData("saveFile", "AAEC"), 1);
    EXPECT_EQ(FinishRequest(*user, observer), "success 66 [] 0\n");
    ASSERT_EQ(user->sendGetUserStoreData("saveFile", "u77"), 1);
    EXPECT_EQ(FinishRequest(*user, observer), "success 65 [] 0\n");
    EXPECT_EQ(user->GetOtherUserNumber(), "u77");
    EXPECT_EQ(user->GetUserData(), "AAEC");
    ASSERT_EQ(user->sendGetUserStoreData("saveFile", nullptr), 1);
    EXPECT_EQ(FinishRequest(*user, observer), "success 65 [] 0\n");
    EXPECT_EQ(user->GetOtherUserNumber(), "");
    EXPECT_EQ(user->GetUserData(), "AAEC");
    EXPECT_EQ(rig.RequestLog(),
              "f|66|i|4242|u|u77|k|saveFile|d|AAEC|\n"
              "f|65|i|4242|u|u77|k|saveFile|un|u77|\n"
              "f|65|i|4242|u|u77|k|saveFile|\n");
}

TEST_F(TavlinkOrbnetUserTest, AReplyFieldAbove1023CharactersFailsTheReply)
{
    const std::pair<const char*, std::string> cases[] = {
        {"social-field-1023", "success 86 [1^" + std::string(1021, 'x') + "|] 1024\n"},
        {"social-field-1024", "failure 86 40\n"},
    };
    for (const auto& [name, expected] : cases)
    {
        rig.WriteConfig(std::string("/hostile/") + name);
        std::unique_ptr<tavlink::OrbnetUser> user = MakeUser(rig.BaseSettings());
        ASSERT_EQ(user->sendGetGameTrophyList(-1), 1);
        EXPECT_EQ(FinishRequest(*user, observer), expected) << name;
    }
}

TEST_F(TavlinkOrbnetUserTest, APostWithoutReplyTimesOutAfter18Seconds)
{
    rig.WriteConfig("/fault/silence");
    std::unique_ptr<tavlink::OrbnetUser> user = MakeUser(rig.BaseSettings());
    ASSERT_EQ(user->sendSetUserStoreData("saveFile", "AQID"), 1);
    ASSERT_TRUE(
        PumpUntil([&] { user->Update(); }, [&]
                  { return user->GetHttp()->GetSocketState() == OrbnetSocket::STATE_RECEIVING; }));
    rig.clock.nowMs += 18000;
    user->Update();
    EXPECT_TRUE(user->IsEnabled());
    rig.clock.nowMs += 1;
    user->Update();
    EXPECT_FALSE(user->IsEnabled());
    EXPECT_EQ(observer.calls, "timeout 66\n");
}

TEST_F(TavlinkOrbnetUserTest, AnUnresolvableHostEndsTheRequestAt10SecondsWithOneLookUp)
{
    std::atomic<int> lookUps{0};
    OrbnetHostCache cache(
        [&lookUps](const char*, std::array<std::uint8_t, 4>&)
        {
            ++lookUps;
            return false;
        });
    rig.WriteConfig("http://nohost.test/ws/social");
    OrbnetSettings settings = tavlink::ClientSettings(rig.BaseSettings());
    settings.hostCache = &cache;
    tavlink::OrbnetUser user(settings);
    user.RegisterObserver(&observer);
    ASSERT_EQ(user.sendGetGameTrophyList(-1), 1);
    user.Update();
    ASSERT_TRUE(PumpUntil([&] { user.Update(); }, [&] { return lookUps.load() == 1; }));
    rig.clock.nowMs += 9999;
    user.Update();
    EXPECT_TRUE(user.IsEnabled());
    EXPECT_EQ(user.GetHttp()->GetSocketState(), OrbnetSocket::STATE_RESOLVING);
    rig.clock.nowMs += 1;
    user.Update();
    EXPECT_FALSE(user.IsEnabled());
    EXPECT_EQ(user.GetHttp()->GetSocketState(), OrbnetSocket::STATE_ERROR);
    EXPECT_EQ(observer.calls, "network error\n");
    EXPECT_EQ(lookUps.load(), 1);
}

}  // namespace
