// The registration of a Game Center player with the social service: its address, its reply, and
// the whole path from Game Center's achievements button to the stored login against the portal
// test server (hostile replies in a child with a hard memory limit).
#include "Tavlink/GameCenterRegistration.h"

#include "OrbnetTestPaths.h"

#include "Tavlink/TavlinkMd5.h"
#include "Tavlink/TavlinkPaths.h"
#include "Tavlink/TavlinkStateTAVLINK.h"
#include "Tavlink/tavlinkViewController.h"
#include "lib/ferrix/io/IoTestSupport.h"
#include "platform/FrameClock.h"
#include "platform/LocalGameKit.h"
#include "support/MemoryLimitedChild.h"
#include "support/ScriptedWebView.h"
#include "support/TestServerProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace
{

constexpr char KEY_PREFIX[] = "K7d2Qx9p";
constexpr std::size_t CHILD_BUDGET_BYTES = 512u * 1024 * 1024;

TEST(GameCenterRegistrationTest, TheAddressCarriesEveryValueEncodedAndTheKeyOfPrefixAndId)
{
    GameCenterRegistrationValues values;
    values.alias = "Ann & Co=1";
    values.playerId = "G:123";
    values.gameId = 4242;
    values.udid = "udid-1";
    values.keyPrefix = KEY_PREFIX;
    values.country = "FR";
    values.deviceToken = "a b";
    EXPECT_EQ(GameCenterRegistrationAddress(values),
              "/scripts/gamecenter_adduser.php?username=Ann%20%26%20Co%3D1&QGI=4242&udid=udid-1"
              "&key=" +
                  md5HexDigest(std::string(KEY_PREFIX) + "udid-1") +
                  "&player_id=G%3A123&country=FR&lg=EN&token=a%20b");
}

TEST(GameCenterRegistrationTest, OnlyAThreeWordReplyWithAStorableLoginIsTaken)
{
    struct Case
    {
        std::string reply;
        bool taken;
    };
    const Case cases[] = {
        {"ann pw 7", true},
        {"ann pw ", true},
        {"a.b_c-d@e 123456789012345 x", true},
        {"ann pw", false},
        {"ann pw 7 8", false},
        {"", false},
        {"  ", false},
        {"ann  pw", false},
        {"1234567890123456 pw 7", false},
        {"ann 1234567890123456 7", false},
        {"ann p&w 7", false},
        {std::string("an\0n pw 7", 9), false},
        {"ann\npw 7", false},
    };
    for (const Case& c : cases)
    {
        std::string user = "untouched";
        std::string password = "untouched";
        EXPECT_EQ(ReadGameCenterLogin(c.reply, user, password), c.taken) << c.reply;
        if (c.taken)
        {
            EXPECT_EQ(user + " " + password + " ",
                      c.reply.substr(0, user.size() + password.size() + 2));
        }
        else
        {
            EXPECT_EQ(user, "untouched");
            EXPECT_EQ(password, "untouched");
        }
    }
}

class GameCenterRegistrationServerTest : public testing::Test
{
protected:
    GameCenterRegistrationServerTest()
    {
        std::filesystem::create_directories(folder.path + "/documents");
        std::filesystem::create_directories(folder.path + "/bundle/TAVLINK_RES");
        std::ofstream(folder.path + "/bundle/TAVLINK_RES/oconf.bar")
            << "QGI: 4242\nOrbnetURL: http://127.0.0.1:1/ope/\nGameCenterKey: " << KEY_PREFIX
            << "\n";
        InitMacPathForTavlink((folder.path + "/bundle").c_str(),
                              (folder.path + "/documents").c_str());
        setup.webHost = "http://127.0.0.1:" + std::to_string(server.Port());
        setup.webViews = &factory;
        setup.clock = &clock;
        setup.gameKit = &gameKit;
        setup.firmware = "6.1";
        setup.udid = "udid-1";
        setup.country = "FR";
    }
    ~GameCenterRegistrationServerTest() override { InitMacPathForTavlink(nullptr, nullptr); }

    /// Signs playerId in through the achievements view's Game Center button and runs frames
    /// until the registration has come back; the stored login ("none" without one).
    std::string Register(const std::string& playerId, const std::string& alias = "Ann")
    {
        std::filesystem::remove(folder.path + "/documents/profile.sav");
        platform::LocalGameKit signIn;
        signIn.setLocalPlayer(playerId, alias);
        setup.gameKit = &signIn;
        tavlinkViewController portal(setup);
        portal.startAchievements(0, "tok");
        portal.openGCAchivements();
        if (!signIn.isScreenOpen(platform::GameKitScreen::Achievements))
        {
            return "no Game Center screen";
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (portal.IsRegistering() && std::chrono::steady_clock::now() < deadline)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        portal.Update();
        char user[16] = {};
        char password[16] = {};
        if (!TavlinkStateTAVLINK::ReadUserInfo(user, sizeof(user), password, sizeof(password)))
        {
            return "none";
        }
        struct stat info = {};
        if (stat((folder.path + "/documents/profile.sav").c_str(), &info) != 0 ||
            (info.st_mode & 0777) != 0600)
        {
            return "stored with a readable mode";
        }
        return std::string(user) + "/" + password;
    }
    std::string ServerLog() const
    {
        std::ifstream file(requestLog);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    testing_support::TempDir folder;
    std::string requestLog = folder.path + "/requests.log";
    TestServerProcess server{PORTAL_SERVER,
                             {"--request-log", requestLog, "--gamecenter-key", KEY_PREFIX}};
    ScriptedWebViewFactory factory;
    platform::SteadyClock clock;
    platform::LocalGameKit gameKit;
    TavlinkPortalSetup setup;
};

TEST_F(GameCenterRegistrationServerTest, ThreeWordsStoreTheLoginAndTwoOrFourStoreNothing)
{
    ASSERT_NE(server.Port(), 0);
    struct Case
    {
        const char* playerId;
        const char* stored;
    };
    const Case cases[] = {
        {"G:three", "gcann/pw123"},
        {"G:two", "none"},
        {"G:four", "none"},
        {"G:unknown", "none"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Register(c.playerId, "Ann & Co"), c.stored) << c.playerId;
    }
    const std::string log = ServerLog();
    EXPECT_NE(log.find("/scripts/gamecenter_adduser.php?username=Ann%20%26%20Co&QGI=4242"
                       "&udid=udid-1&key=" +
                       md5HexDigest(std::string(KEY_PREFIX) + "udid-1") +
                       "&player_id=G%3Athree&country=FR&lg=EN&token=tok"),
              std::string::npos)
        << log;
}

TEST_F(GameCenterRegistrationServerTest, AWrongKeyOrNoKeyRegistersNothing)
{
    ASSERT_NE(server.Port(), 0);
    for (const char* config : {"GameCenterKey: Wrong123\n", "GameCenterKey: short\n", ""})
    {
        std::ofstream(folder.path + "/bundle/TAVLINK_RES/oconf.bar") << "QGI: 4242\n" << config;
        testing::internal::CaptureStderr();
        EXPECT_EQ(Register("G:three"), "none") << config;
        const std::string stderrText = testing::internal::GetCapturedStderr();
        EXPECT_EQ(stderrText.find("Wrong123"), std::string::npos);
    }
}

TEST_F(GameCenterRegistrationServerTest, HostileRepliesStoreNothingAndStayWithinMemory)
{
    ASSERT_NE(server.Port(), 0);
    for (const char* playerId : {"G:huge", "G:nul", "G:long", "G:markup"})
    {
        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            CHILD_BUDGET_BYTES, [&] { return Register(playerId); });
        EXPECT_TRUE(outcome.returned) << playerId << " " << outcome.ending;
        EXPECT_EQ(outcome.text, "none") << playerId;
    }
}

TEST_F(GameCenterRegistrationServerTest, ASecondRegistrationWaitsForTheFirstAndABadHostIsRefused)
{
    TavlinkMainThreadQueue mainThread;
    GameCenterRegistration registration(OrbnetSettings(), mainThread);
    const auto ignore = [](const std::string&) {};
    EXPECT_FALSE(registration.Start("ftp://127.0.0.1:1", "/x?a=1", ignore));
    EXPECT_FALSE(registration.Start(setup.webHost, "/no-query", ignore));
    ASSERT_TRUE(
        registration.Start(setup.webHost, "/scripts/gamecenter_adduser.php?udid=1", ignore));
    if (registration.IsRunning())
    {
        EXPECT_FALSE(
            registration.Start(setup.webHost, "/scripts/gamecenter_adduser.php?u=2", ignore));
    }
}

TEST_F(GameCenterRegistrationServerTest, TheReplyIsWaitingOnTheMainThreadOnceTheRegistrationIsOver)
{
    ASSERT_NE(server.Port(), 0);
    TavlinkMainThreadQueue mainThread;
    GameCenterRegistration registration(OrbnetSettings(), mainThread);
    for (int round = 0; round < 10; ++round)
    {
        bool delivered = false;
        ASSERT_TRUE(registration.Start(setup.webHost,
                                       "/scripts/gamecenter_adduser.php?player_id=G%3Athree",
                                       [&delivered](const std::string&) { delivered = true; }));
        // Polled without pause, as closely as a caller can follow the worker.
        while (registration.IsRunning())
        {
        }
        (void)mainThread.RunPending();
        EXPECT_TRUE(delivered) << "round " << round;
    }
}

}  // namespace
