// The online mode, sign-in, friend and Game Center natives, called as the menus call them, over
// the real multiplayer state machine, the online lobby provider (offline: no service host), the
// sign-in provider and the stored logins in folders of their own. No Wi-Fi is reachable here.
#include "Core/Application/Application.h"
#include "Core/Device/Device.h"
#include "Game/Menus/NativeCommands.h"
#include "Game/Multiplayer/GCSingleton.h"
#include "Game/Multiplayer/GameCenter.h"
#include "Game/Multiplayer/OnlineGameState.h"
#include "Game/Multiplayer/OnlineSingleton.h"
#include "Online/COrbnetManager.h"
#include "OrbnetTestPaths.h"
#include "Utils/Singleton.h"
#include "support/FakeDevicePlatform.h"
#include "support/MemoryLimitedChild.h"
#include "support/NativeCalls.h"
#include "support/OrbnetTestDoubles.h"
#include "support/TestServerProcess.h"
#include "support/WebServiceProcess.h"

#include "Netlink/CMatchingTavlink.h"
#include "Netlink/COnline.h"
#include "Netlink/CSignIn.h"
#include "Tavlink/TavlinkPaths.h"
#include "Tavlink/TavlinkStateTAVLINK.h"
#include "io/IoTestSupport.h"
#include "quire/as_array.h"
#include "quire/player.h"
#include "quire/standard_method_map.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

constexpr std::size_t CHILD_BUDGET_BYTES = 512U << 20;

/// A device on the programmable or the fixed-function pipeline.
class PipelinePlatform : public FakeDevicePlatform
{
public:
    int GetVideoDriverType() const override { return m_programmable ? 0x08 : 0x01; }
    bool m_programmable = true;
};

class NativeCommandsOnlineTest : public testing::Test
{
protected:
    NativeCommandsOnlineTest()
    {
        quire::standard_method_map_init();
        NativeCommands::RegisterAll();
        std::filesystem::create_directories(m_root / "portal");
        std::filesystem::create_directories(m_root / "lobby");
        InitMacPathForTavlink(nullptr, (m_root / "portal").c_str());
        OrbnetSettings settings;
        settings.saveFolder = (m_root / "lobby").string();
        CMatchingTavlink::SetOrbnetSettings(settings);
        Device::SetPlatform(&m_platform);
        m_savedFolder = App().m_saveFolder;
        App().m_saveFolder = (m_root / "lobby").string();
        ResetGameCenter();
    }
    ~NativeCommandsOnlineTest() override
    {
        if (CSignIn::s_SignIn != nullptr)
        {
            CSignIn::s_SignIn->Destroy();
        }
        CSignIn::s_SignInProvider = 0;
        CMatching::Destroy();
        CMatching::SetMatchingProvider(CMatching::MATCHING_PROVIDER_LOCAL);
        COnline::Destroy();
        OnlineGameState* state = OnlineSingleton<OnlineGameState>::GetInstance();
        state->m_connectionType = 0;
        state->m_gameStarted = false;
        state->m_loggedIn = false;
        state->m_serverConfigReady = false;
        state->m_param = 0;
        ResetGameCenter();
        App().m_portalRequested = false;
        App().m_leaderboardFirst = false;
        App().m_autoStartHost = false;
        App().m_joinUserName[0] = '\0';
        App().m_saveFolder = m_savedFolder;
        Device::SetPlatform(nullptr);
        InitMacPathForTavlink(nullptr, nullptr);
        CMatchingTavlink::SetOrbnetSettings(OrbnetSettings());
        quire::clear_standard_method_map();
    }

    static OnlineGameState& State() { return *OnlineSingleton<OnlineGameState>::GetInstance(); }
    static GameCenter& GC() { return *GCSingleton<GameCenter>::GetInstance(); }
    static void ResetGameCenter() { GC() = GameCenter(); }

    /// The online lobby provider, made as the state machine's start makes it.
    static CMatchingTavlink* Lobby()
    {
        CMatching::SetMatchingProvider(CMatching::MATCHING_PROVIDER_TAVLINK);
        return CMatchingTavlink::GetIfTavlink() != nullptr
                   ? CMatchingTavlink::GetIfTavlink()
                   : dynamic_cast<CMatchingTavlink*>(CMatching::Get());
    }
    /// An online-lobby game being set up (not launched).
    static CMatchingTavlink* OnlineLobbyGame()
    {
        GetOnline()->SetIsOnlineGame(true);
        State().m_connectionType = OnlineGameState::CONNECTION_ONLINE_LOBBY;
        return Lobby();
    }

    quire::as_value Call(const char* name, const std::vector<quire::as_value>& args = {},
                         int claimedCount = -1)
    {
        return CallNative(m_env, name, args, claimedCount);
    }
    bool CallBool(const char* name, const std::vector<quire::as_value>& args = {})
    {
        return Call(name, args).to_bool();
    }
    quire::as_array* NewArray() { return new quire::as_array(m_player.get()); }
    /// Each object of list as "name/id/sent/online".
    static std::string Friends(quire::as_array& list)
    {
        std::string text;
        for (int i = 0; i < list.size(); ++i)
        {
            quire::as_value element, name, id, sent, online;
            (void)list.get_member(i, &element);
            quire::as_object* object = element.to_object();
            (void)object->get_member(quire::qu_stringi("name"), &name);
            (void)object->get_member(quire::qu_stringi("id"), &id);
            (void)object->get_member(quire::qu_stringi("sent"), &sent);
            (void)object->get_member(quire::qu_stringi("online"), &online);
            text += std::string(name.to_string()) + "/" + id.to_string() + "/" +
                    std::to_string(sent.to_bool()) + "/" + std::to_string(online.to_bool()) + " ";
        }
        return text;
    }

    /// The friend names of the add-friend requests in the web service's log, each as "n|NAME| ".
    static std::string FriendRequests(const std::string& log)
    {
        std::ifstream file(log);
        std::string line;
        std::string names;
        while (std::getline(file, line))
        {
            const std::size_t name = line.rfind("|n|");
            if (line.rfind("f|59|", 0) == 0 && name != std::string::npos)
            {
                names += line.substr(name + 1) + " ";
            }
        }
        return names;
    }

    const testing_support::TempDir m_scratch;
    const std::filesystem::path m_root{m_scratch.path};
    std::string m_savedFolder;
    PipelinePlatform m_platform;
    quire::smart_ptr<quire::player> m_player{new quire::player};
    quire::as_environment m_env{m_player.get()};
};

TEST_F(NativeCommandsOnlineTest, TheKindOfGameByTypeFlagAndLaunch)
{
    struct Case
    {
        int type;
        bool online;
        bool launched;
        bool bluetooth;
        bool onlineMode;
        bool tavlink;
    };
    const Case cases[] = {
        // The online lobby chosen, the flag cleared again: still the online lobby.
        {3, false, false, false, false, true},
        // In a room before its game starts.
        {3, true, false, false, false, true},
        {3, true, true, false, true, true},
        {2, true, true, true, true, false},
        {2, false, true, false, false, false},
        {1, true, true, false, true, false},
        {4, true, false, false, false, false},
        {0, false, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        State().m_connectionType = c.type;
        State().m_gameStarted = c.launched;
        GetOnline()->SetIsOnlineGame(c.online);
        EXPECT_EQ(CallBool("NativeIsBluetooth"), c.bluetooth) << c.type << c.online << c.launched;
        EXPECT_EQ(CallBool("NativeIsOnlineMode"), c.onlineMode) << c.type << c.online << c.launched;
        EXPECT_EQ(CallBool("NativeIsTavlinkMultiplayer"), c.tavlink)
            << c.type << c.online << c.launched;
    }
    for (bool loggedIn : {true, false})
    {
        State().m_loggedIn = loggedIn;
        EXPECT_EQ(CallBool("NativeOrbnetLoggedIn"), loggedIn);
    }
}

TEST_F(NativeCommandsOnlineTest, SignInOnlyWithThreeArgumentsInAReadyOnlineGame)
{
    CSignIn::s_SignInProvider = 1;
    struct Case
    {
        bool online;
        int count;
        bool ready;
        bool signsIn;
    };
    const Case cases[] = {
        {true, 3, true, true},   {true, 2, true, false},  {true, 4, true, false},
        {false, 3, true, false}, {true, 3, false, false},
    };
    for (const Case& c : cases)
    {
        CMatchingTavlink* lobby = Lobby();
        ASSERT_NE(lobby, nullptr);
        CSignIn* signIn = CSignIn::Get();
        ASSERT_NE(signIn, nullptr);
        (void)signIn->Initialize();
        signIn->m_events.Clear();
        lobby->m_savePassword = false;
        GetOnline()->SetIsOnlineGame(c.online);
        State().m_serverConfigReady = c.ready;
        GC().m_pushDeviceToken = "token";
        Call("NativeOrbnetSignin", {"bob", "secret", true, "extra"}, c.count);
        EXPECT_EQ(signIn->m_events.ConsumeEvent(SIGNIN_EVENT_LOGIN_STARTED), c.signsIn)
            << c.online << c.count << c.ready;
        EXPECT_EQ(lobby->m_savePassword, c.signsIn) << c.online << c.count << c.ready;
        if (c.signsIn)
        {
            EXPECT_STREQ(signIn->m_credentials.m_userName, "bob");
            EXPECT_EQ(signIn->m_credentials.m_password, nullptr);
            EXPECT_STREQ(static_cast<const char*>(signIn->m_credentials.m_extra), "token");
        }
        signIn->Destroy();
    }
}

TEST_F(NativeCommandsOnlineTest, TheLoginFillFromTheStoredLogins)
{
    struct Case
    {
        const char* portalUser;  // null: nothing stored by the portal
        const char* lobbyUser;   // null: no lobby profile
        bool keep;               // the lobby profile keeps the password
        const char* user;
        const char* password;
        bool result;
    };
    const Case cases[] = {
        {"bob", nullptr, false, "bob", "secret", false},
        {nullptr, nullptr, false, "", "", false},
        {nullptr, "ann", true, "ann", "pass", true},
        // The portal's login wins over the lobby's.
        {"bob", "ann", true, "bob", "secret", true},
    };
    for (const Case& c : cases)
    {
        std::filesystem::remove(m_root / "portal" / "profile.sav");
        std::filesystem::remove(m_root / "lobby" / "profile.sav");
        if (c.portalUser != nullptr)
        {
            ASSERT_TRUE(TavlinkStateTAVLINK::SaveUserInfo(true, c.portalUser, "secret"));
        }
        if (c.lobbyUser != nullptr)
        {
            CMatchingTavlink* lobby = Lobby();
            lobby->SetTavlinkUserName(c.lobbyUser);
            lobby->m_savePassword = c.keep;
            ASSERT_EQ(lobby->SaveTavlinkProfile("pass"), 1);
            CMatching::Destroy();
        }
        ASSERT_NE(Lobby(), nullptr);
        quire::smart_ptr<quire::as_object> login(new quire::as_object(m_player.get()));
        const bool result = Call("NativeLoginInfos", {login.get()}).to_bool();
        quire::as_value user, password;
        (void)login->get_member(quire::qu_stringi("Username"), &user);
        (void)login->get_member(quire::qu_stringi("Password"), &password);
        const char* label = c.portalUser != nullptr ? c.portalUser : "-";
        EXPECT_STREQ(user.to_string(), c.user) << label;
        EXPECT_STREQ(password.to_string(), c.password) << label;
        EXPECT_EQ(result, c.result) << label;
        CMatching::Destroy();
    }
}

TEST_F(NativeCommandsOnlineTest, BackWithoutAHandlerOnlyStoresTheMenuName)
{
    State().m_currentState = OnlineGameState::STATE_LOBBY;
    State().m_loggedIn = true;
    ASSERT_TRUE(State().GetHandlers().empty());
    Call("NativeMultiplayerBack", {"menu_MultiLogin"});
    EXPECT_NE(State().m_param, 0);
    EXPECT_EQ(State().m_currentState, OnlineGameState::STATE_LOBBY);
    EXPECT_TRUE(State().m_loggedIn);
}

TEST_F(NativeCommandsOnlineTest, OneGameCenterRequestAtATime)
{
    struct Case
    {
        const char* first;
        const char* firstService;
        const char* second;
        const char* expected;  // achievements, leaderboards, matchmaking, screen, portal
    };
    const Case cases[] = {
        {"NativeGCInvite", nullptr, "NativeGCAutoMatch", "01010"},
        {"NativeGCAutoMatch", nullptr, "NativeGCInvite", "00110"},
        {"NativeGCAchievements", "gamecenter", "NativeGCInvite", "10010"},
        // The portal's page is no Game Center screen: the next request still goes.
        {"NativeGCAchievements", "tavlink", "NativeGCAutoMatch", "00111"},
        {"NativeGCAchievements", "other", "NativeGCInvite", "01010"},
        // Without Wi-Fi the leaderboards ask for nothing.
        {"NativeGCLeaderboards", "gamecenter", "NativeGCAutoMatch", "00110"},
        {"NativeGCLeaderboards", "tavlink", nullptr, "00000"},
    };
    for (const Case& c : cases)
    {
        ResetGameCenter();
        GC().m_findsPlayers = true;
        App().m_portalRequested = false;
        Call(c.first, c.firstService != nullptr ? std::vector<quire::as_value>{c.firstService}
                                                : std::vector<quire::as_value>{});
        if (c.second != nullptr)
        {
            Call(c.second);
        }
        const std::string flags =
            std::to_string(GC().m_showAchievements) + std::to_string(GC().m_showLeaderboards) +
            std::to_string(GC().m_showMatchmaking) + std::to_string(GC().m_viewRequest) +
            std::to_string(App().m_portalRequested);
        EXPECT_EQ(flags, c.expected) << c.first << " " << (c.firstService ? c.firstService : "");
    }
}

TEST_F(NativeCommandsOnlineTest, TheMatchmakerIsAskedForOnlyWithAServiceThatFindsPlayers)
{
    for (const bool service : {false, true})
    {
        ResetGameCenter();
        GC().m_findsPlayers = service;
        EXPECT_EQ(Call("NativeGCAutoMatch").to_bool(), service) << "the movie is told";
        EXPECT_EQ(GC().m_showMatchmaking, service) << service;
        EXPECT_EQ(GC().m_viewRequest, service) << service;
    }
}

TEST_F(NativeCommandsOnlineTest, StartingFromAnInvitationWithoutWiFi)
{
    std::ofstream(m_root / "lobby" / "tr2_000.savegame") << "slot";
    struct Case
    {
        bool programmable;
        std::vector<quire::as_value> args;
        bool invitationKept;
    };
    const Case cases[] = {
        // The fixed pipeline drops the invitation whatever the slot.
        {false, {}, false},
        {false, {1}, false},
        // Slot 1 has no save: the invitation waits for one.
        {true, {1}, true},
        // Slot 0 (also without an argument, or with two) has one, but there is no Wi-Fi.
        {true, {}, false},
        {true, {0}, false},
        {true, {1, 2}, false},
    };
    for (const Case& c : cases)
    {
        m_platform.m_programmable = c.programmable;
        std::strcpy(App().m_joinUserName, "ann");
        EXPECT_FALSE(Call("NativeStartFromGCInvite", c.args).to_bool()) << c.programmable;
        EXPECT_EQ(App().m_joinUserName[0] != '\0', c.invitationKept)
            << c.programmable << " " << c.args.size();
    }
}

TEST_F(NativeCommandsOnlineTest, FriendsOfTheOnlineLobby)
{
    // Outside an online-lobby game the friend natives do nothing.
    quire::smart_ptr<quire::as_array> list(NewArray());
    Call("NativeInvitePlayer", {list.get()});
    EXPECT_EQ(list->size(), 0);

    CMatchingTavlink* lobby = OnlineLobbyGame();
    ASSERT_NE(lobby, nullptr);
    // No friends came from the service: the first call loads an empty list.
    Call("NativeInvitePlayer", {list.get()});
    EXPECT_EQ(list->size(), 0);
    EXPECT_TRUE(lobby->HVFriendsListLoaded());

    lobby->AddFriendInGameList({"1001", "ann", true, false});
    lobby->AddFriendInGameList({"1002", "bob", false, false});
    // Names the service could not carry are never sent an invitation.
    lobby->AddFriendInGameList({"1003", "bob|x", false, false});
    lobby->AddFriendInGameList({"1004", "bob^x", false, false});
    lobby->AddFriendInGameList({"1005", "abcdefghijklmnop", false, false});
    for (const char* name : {"bob|x", "bob^x", "", "abcdefghijklmnop", "bob"})
    {
        Call("NativeSendHVInvite", {name});
    }
    quire::smart_ptr<quire::as_array> later(NewArray());
    Call("NativeInvitePlayer", {later.get()});
    EXPECT_EQ(Friends(*later),
              "ann/1001/0/1 bob/1002/1/0 bob|x/1003/0/0 bob^x/1004/0/0 "
              "abcdefghijklmnop/1005/0/0 ");
    // A value that is no Array gets nothing.
    Call("NativeInvitePlayer", {"not a list"});
}

TEST_F(NativeCommandsOnlineTest, TheMultiLoginSignsInAndLogsTheOnlineServicesIn)
{
    testing_support::TempDir record;
    TestServerProcess lobbyServer(LOBBY_SCRIPT, {"--port", "0", "--record", record.path + "/x"});
    const std::string log = record.path + "/requests.log";
    WebServiceProcess web(
        ORBNET_DEFAULT_ALPHABET, "game",
        {"--lobby", "127.0.0.1:" + std::to_string(lobbyServer.Port()), "--request-log", log});
    ASSERT_NE(lobbyServer.Port(), 0);
    ASSERT_TRUE(web.IsRunning());
    const std::filesystem::path folder = m_root / "lobby";
    std::ofstream(folder / "oconf.bar") << "QGI: 4242\r\n";
    const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
        CHILD_BUDGET_BYTES,
        [&]
        {
            OrbnetSettings settings;
            settings.configHost = "127.0.0.1";
            settings.configPort = web.Port();
            settings.saveFolder = settings.configFolder = folder.string();
            CMatchingTavlink::SetOrbnetSettings(settings);
            COrbnetManager& glue = Singleton<COrbnetManager>::s_inst;
            glue.SetSettings(settings);
            glue.Init();
            CSignIn::s_SignInProvider = 1;
            App().m_bundleVersion = "1.0.0";
            State().Init(OnlineGameState::CONNECTION_ONLINE_LOBBY);
            // The application's frame, as far as the online parts go.
            const auto frame = [&]
            {
                COnline* online = GetOnline();
                online->ReceivePackets();
                COnlineImpl::Update(5.0f);
                State().Update();
                online->SendPackets();
                glue.Update();
                usleep(5000);
            };
            if (!PumpUntil(
                    frame, [] { return State().m_serverConfigReady; }, 2000))
            {
                return std::string("the lobby's login service never became ready");
            }
            std::string text = "before " + std::to_string(CallBool("NativeOrbnetLoggedIn"));
            Call("NativeOrbnetSignin", {"bob", "secret", true});
            const bool in = PumpUntil(
                frame, [] { return State().m_loggedIn; }, 2000);
            text += " signed in " + std::to_string(in) + " native " +
                    std::to_string(CallBool("NativeOrbnetLoggedIn"));
            const bool glueIn = PumpUntil(
                frame, [&] { return glue.IsLoggedIn(); }, 2000);
            text += " services " + std::to_string(glueIn);
            // Only a name the service's requests can carry goes out as a friend request. Each
            // is given frames of its own to reach the service; the one that can goes last.
            bool asked = false;
            for (const char* name : {"ann|x", "ann^x", "", "abcdefghijklmnop", "ann"})
            {
                Call("NativeAddFriend", {name});
                asked = PumpUntil(
                    frame, [&] { return FriendRequests(log) != ""; },
                    std::strcmp(name, "ann") == 0 ? 2000 : 200);
            }
            text += " friend request " + std::to_string(asked);
            CMatching::Destroy();
            CMatchingTavlink* again = Lobby();
            OrbnetProfile kept;
            static_cast<void>(again->ReadTavlinkLogin(kept));
            text += std::string(" profile ") + again->GetTavlinkUserName() + "/" + kept.password +
                    "/" + std::to_string(again->m_savePassword);
            return text;
        },
        60);
    ASSERT_TRUE(outcome.returned) << outcome.ending;
    EXPECT_EQ(outcome.text,
              "before 0 signed in 1 native 1 services 1 friend request 1 profile bob/secret/1");
    EXPECT_EQ(FriendRequests(log), "n|ann| ");
    // The lobby's web login and address, then the online services' own login.
    std::ifstream file(log);
    std::string line;
    std::string logins;
    while (std::getline(file, line))
    {
        if (line.rfind("f|15|", 0) == 0 || line.rfind("f|107|", 0) == 0)
        {
            logins += line.substr(2, line.find('|', 2) - 2) + " ";
        }
    }
    EXPECT_EQ(logins, "15 107 15 ");
}

}  // namespace
