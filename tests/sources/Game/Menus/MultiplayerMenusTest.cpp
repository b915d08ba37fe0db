// The sample movies' multiplayer screens over the menu manager, their natives standing in for
// the session (each records its call): the lobby lists members host first, offers the kick for
// the members the session marks and starts only once another player is listed; the room list
// shows what a search found and joins only a listed room; "Online" without an answering service
// says so; the sign-in screen fills the kept login and sends it; the verification screen goes on
// only after a sign-in that succeeded; every screen's back button tells the session which screen
// it leaves.
#include "Core/Application/Application.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/Text/DesignDataSheetList.h"
#include "Data/Text/StringManager.h"
#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuFileSystem.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Menus/NativeCommands.h"
#include "Game/Menus/NativeFrame.h"
#include "Game/SaveGames/SavegameManager.h"
#include "GameTestPaths.h"
#include "Utils/Singleton.h"
#include "support/SampleBundle.h"

#include "folio/Folio.h"
#include "quire/as_array.h"
#include "quire/as_value.h"
#include "quire/edit_text_character.h"
#include "quire/fn_call.h"
#include "quire/standard_method_map.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace
{

struct Member
{
    const char* name;
    int level;
    const char* className;
    bool kick;
    int id;
    /// The game reports this device's own player ready.
    bool ready;
};

/// What the stand-in natives answer, and the calls they saw ("Name arg arg").
std::vector<Member> g_members;
int g_rooms = 0;
bool g_service = true;
std::vector<std::string> g_calls;

void Record(const char* name, const quire::fn_call& call)
{
    const NativeFrame frame(call);
    std::string text = name;
    for (int i = 0; i < frame.Count(); ++i)
    {
        text += " ";
        text += frame.IsNumber(i) ? std::to_string(frame.Int(i))
                : frame.IsBool(i) ? (frame.Bool(i) ? "true" : "false")
                                  : frame.String(i);
    }
    g_calls.push_back(text);
}

void RoomInfo(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    if (quire::as_array* list = frame.Array(0))
    {
        for (const Member& member : g_members)
        {
            quire::as_object* object = frame.PushNewObject(*list);
            SetNativeMember(*object, "name", quire::as_value(member.name));
            SetNativeMember(*object, "level", quire::as_value(double(member.level)));
            SetNativeMember(*object, "Class", quire::as_value(member.className));
            SetNativeMember(*object, "Kick", quire::as_value(member.kick));
            SetNativeMember(*object, "playerReady", quire::as_value(member.ready));
            SetNativeMember(*object, "PlayerId", quire::as_value(double(member.id)));
        }
    }
    frame.ReturnBool(true);
}

void GameRooms(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    if (quire::as_array* list = frame.Array(0))
    {
        for (int i = 0; i < g_rooms; ++i)
        {
            quire::as_object* object = frame.PushNewObject(*list);
            SetNativeMember(*object, "name", quire::as_value(i == 0 ? "Ann" : "Bob"));
            SetNativeMember(*object, "level", quire::as_value(3.0 + i));
            SetNativeMember(*object, "levelName",
                            quire::as_value(i == 0 ? "Cragfall outskirts" : "The old crypt"));
            SetNativeMember(*object, "playerCount", quire::as_value(1.0));
            SetNativeMember(*object, "maxPlayercount", quire::as_value(4.0));
        }
    }
    frame.ReturnBool(true);
}

void Internet(const quire::fn_call& call)
{
    NativeFrame(call).ReturnBool(g_service);
}

void LoginInfos(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    if (quire::as_object* login = frame.Object(0))
    {
        SetNativeMember(*login, "Username", quire::as_value("hero"));
        SetNativeMember(*login, "Password", quire::as_value("pw"));
    }
    frame.ReturnBool(true);
}

#define RECORDING(NAME)                                                \
    {                                                                  \
#NAME, [](const quire::fn_call& call) { Record(#NAME, call); } \
    }

class MultiplayerMenusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MenuFileSystem::SetRoot(SAMPLE_BUNDLE_DIR));
        m_strings.SetResourceOpener(&OpenBundleFile);
        (void)m_strings.switchPack(0, false);
        Application& app = Singleton<Application>::s_inst;
        app.m_stringManager = &m_strings;
        app.m_settings = &m_settings;
        m_settings._initSettings(false);
        while (!m_menus.Init())
        {
        }
        for (int slot = 0; slot < MultiMenuManager::MOVIE_COUNT; ++slot)
        {
            if (Folio* movie = m_menus.m_multiMenuManager.GetMovie(slot))
            {
                movie->Update(1, false);
            }
        }
        const struct
        {
            const char* name;
            quire::as_c_function_ptr function;
        } natives[] = {{"NativeGetMultiplayerRoomInfo", RoomInfo},
                       {"NativeGetMultiplayerGameRooms", GameRooms},
                       {"NativeLoginInfos", LoginInfos},
                       {"NativeDoWeHaveInternet", Internet},
                       RECORDING(NativeStartMultiplayerGame),
                       RECORDING(NativeKickPlayerOut),
                       RECORDING(NativeConnectToServer),
                       RECORDING(NativeMultiplayerBack),
                       RECORDING(NativeSendRoomSearchRequest),
                       RECORDING(NativeConectionType),
                       RECORDING(NativeCreateMultiplayerLobby),
                       RECORDING(NativeOrbnetSignin)};
        for (const auto& native : natives)
        {
            quire::register_as_native_function(native.name, native.function);
        }
        g_members.clear();
        g_rooms = 0;
        g_service = true;
        g_calls.clear();
        m_menus.PushMenu("menu_MainMenu");
        m_menus.PushMenu("menu_Multiplayer_Game_Type");
    }

    void TearDown() override
    {
        NativeCommands::RegisterAll();
        Application& app = Singleton<Application>::s_inst;
        app.m_stringManager = nullptr;
        app.m_settings = nullptr;
    }

    bool Click(const std::string& button)
    {
        return m_menus.GetRoot()->InvokeASCallback(button.c_str(), "on_clicked", nullptr, 0);
    }
    bool Call(const char* menu, const char* function, const std::vector<quire::as_value>& args = {})
    {
        return m_menus.GetRoot()->InvokeASCallback(menu, function, args.data(),
                                                   static_cast<int>(args.size()));
    }
    std::string Text(const std::string& path)
    {
        auto* field =
            quire::cast_to<quire::edit_text_character>(m_menus.GetRoot()->Find(path.c_str()));
        return field != nullptr ? field->get_text_value().c_str() : "<no field>";
    }
    bool Visible(const std::string& path)
    {
        const quire::character* clip = m_menus.GetRoot()->Find(path.c_str());
        return clip != nullptr && clip->get_visible();
    }
    std::string Top()
    {
        const MenuBase* top = m_menus.m_multiMenuManager.GetTop();
        return top != nullptr ? top->GetName() : "none";
    }
    /// The calls since the last look, one string.
    static std::string Calls()
    {
        std::string text;
        for (const std::string& call : g_calls)
        {
            text += call + ";";
        }
        g_calls.clear();
        return text;
    }

    SampleArrays m_arrays;
    DesignDataSheetList m_sheets;
    StringManager m_strings{&m_sheets};
    SavegameManager m_settings{true};
    MenuManager m_menus;
};

TEST_F(MultiplayerMenusTest, TheLobbyListsTheMembersAndStartsOnlyWithAnotherPlayer)
{
    ASSERT_TRUE(Click("menu_Multiplayer_Game_Type.btn_create"));
    ASSERT_EQ(Top(), "menu_MultiplayerLobby");
    EXPECT_EQ(Calls(), "NativeCreateMultiplayerLobby;");
    EXPECT_TRUE(Visible("menu_MultiplayerLobby.btn_start")) << "the room's maker hosts";

    g_members = {{"Ann", 3, "Warrior", false, 0, true}};
    ASSERT_TRUE(Call("menu_MultiplayerLobby", "updatePlayerList"));
    EXPECT_EQ(Text("menu_MultiplayerLobby.player_0"), "Ann   level 3   Warrior  (host) (you)");
    EXPECT_EQ(Text("menu_MultiplayerLobby.player_1"), "");
    EXPECT_EQ(Text("menu_MultiplayerLobby.status"), "Waiting for other players");
    ASSERT_TRUE(Click("menu_MultiplayerLobby.btn_start"));
    EXPECT_EQ(Calls(), "") << "alone in the room nothing starts";

    g_members = {{"Ann", 3, "Warrior", false, 0, true},
                 {"Bob", 5, "Mage", true, 7, false},
                 {"Cid", 1, "Rogue", false, 9, false}};
    ASSERT_TRUE(Call("menu_MultiplayerLobby", "UpdateLobbyInfos"));
    EXPECT_EQ(Text("menu_MultiplayerLobby.player_1"), "Bob   level 5   Mage");
    EXPECT_EQ(Text("menu_MultiplayerLobby.player_2"), "Cid   level 1   Rogue");
    EXPECT_EQ(Text("menu_MultiplayerLobby.status"), "Tap Start when everyone is here");
    EXPECT_TRUE(Visible("menu_MultiplayerLobby.btn_kick_1"));
    EXPECT_FALSE(Visible("menu_MultiplayerLobby.btn_kick_2")) << "the session offers no kick";
    EXPECT_FALSE(Visible("menu_MultiplayerLobby.btn_kick_3")) << "nobody in that line";
    ASSERT_TRUE(Click("menu_MultiplayerLobby.btn_kick_1"));
    ASSERT_TRUE(Click("menu_MultiplayerLobby.btn_start"));
    EXPECT_EQ(Calls(), "NativeKickPlayerOut 7;NativeStartMultiplayerGame;");

    // Another device took over the room, and gave it back.
    ASSERT_TRUE(Call("menu_MultiplayerLobby", "PlayerIsClient"));
    EXPECT_FALSE(Visible("menu_MultiplayerLobby.btn_start"));
    EXPECT_EQ(Text("menu_MultiplayerLobby.status"), "Tap Start when everyone is here")
        << "until the next refresh";
    g_members = {{"Ann", 3, "Warrior", false, 0, false}, {"Bob", 5, "Mage", false, 7, true}};
    ASSERT_TRUE(Call("menu_MultiplayerLobby", "updatePlayerList"));
    EXPECT_EQ(Text("menu_MultiplayerLobby.status"), "Waiting for the host to start");
    EXPECT_EQ(Text("menu_MultiplayerLobby.player_0"), "Ann   level 3   Warrior  (host)");
    EXPECT_EQ(Text("menu_MultiplayerLobby.player_1"), "Bob   level 5   Mage (you)");
    ASSERT_TRUE(Call("menu_MultiplayerLobby", "PlayerBecameHost"));
    EXPECT_TRUE(Visible("menu_MultiplayerLobby.btn_start"));

    // Removed from the room: back to what was below.
    ASSERT_TRUE(Call("menu_MultiplayerLobby", "PlayerIsKicked"));
    EXPECT_EQ(Top(), "menu_Multiplayer_Game_Type");
}

TEST_F(MultiplayerMenusTest, TheRoomListShowsWhatTheSearchFoundAndJoinsOnlyAListedRoom)
{
    ASSERT_TRUE(Click("menu_Multiplayer_Game_Type.btn_join"));
    ASSERT_EQ(Top(), "menu_MultiplayerJoin");
    EXPECT_EQ(Calls(), "NativeSendRoomSearchRequest;");
    EXPECT_EQ(Text("menu_MultiplayerJoin.status"), "Looking for rooms...");

    ASSERT_TRUE(Call("menu_MultiplayerJoin", "StopRoomLobbyLoading"));
    EXPECT_EQ(Text("menu_MultiplayerJoin.status"), "No room yet, still looking");
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FALSE(Visible("menu_MultiplayerJoin.btn_room_" + std::to_string(i)));
    }
    ASSERT_TRUE(Click("menu_MultiplayerJoin.btn_room_0"));
    EXPECT_EQ(Calls(), "") << "no room is listed";
    EXPECT_EQ(Top(), "menu_MultiplayerJoin");

    g_rooms = 2;
    ASSERT_TRUE(Call("menu_MultiplayerJoin", "RefreshServers"));
    EXPECT_EQ(Text("menu_MultiplayerJoin.status"), "Tap a room to join it");
    EXPECT_EQ(Text("menu_MultiplayerJoin.btn_room_0.text"), "Ann  Cragfall outskirts  1/4");
    EXPECT_EQ(Text("menu_MultiplayerJoin.btn_room_1.text"), "Bob  The old crypt  1/4");
    EXPECT_TRUE(Visible("menu_MultiplayerJoin.btn_room_1"));
    EXPECT_FALSE(Visible("menu_MultiplayerJoin.btn_room_2"));
    ASSERT_TRUE(Click("menu_MultiplayerJoin.btn_room_2"));
    EXPECT_EQ(Calls(), "") << "the third line lists no room";
    ASSERT_TRUE(Click("menu_MultiplayerJoin.btn_room_1"));
    EXPECT_EQ(Calls(), "NativeConnectToServer 1;");
    EXPECT_EQ(Top(), "menu_MultiplayerLobby");
    EXPECT_FALSE(Visible("menu_MultiplayerLobby.btn_start")) << "a guest does not start";
}

TEST_F(MultiplayerMenusTest, TheSignInSendsTheKeptLoginAndGoesOnOnlyAfterItSucceeded)
{
    m_menus.PopMenu("menu_Multiplayer_Game_Type");
    m_menus.PushMenu("menu_Multiplayer");
    ASSERT_TRUE(Click("menu_Multiplayer.btn_online"));
    ASSERT_EQ(Top(), "menu_MultiLogin");
    EXPECT_EQ(Text("menu_MultiLogin.name_text"), "hero");
    EXPECT_EQ(Text("menu_MultiLogin.password_text"), "********") << "the password is not shown";
    ASSERT_TRUE(Click("menu_MultiLogin.btn_signin"));
    EXPECT_EQ(Calls(), "NativeConectionType Online;NativeOrbnetSignin hero pw true;");
    ASSERT_EQ(Top(), "menu_VerificationLoading");

    ASSERT_TRUE(
        Call("menu_VerificationLoading", "LoadingFinished",
             {quire::as_value(false), quire::as_value("Wrong password"), quire::as_value(3.0)}));
    EXPECT_EQ(Top(), "menu_VerificationLoading");
    EXPECT_EQ(Text("menu_VerificationLoading.message"), "Wrong password");
    ASSERT_TRUE(Call("menu_VerificationLoading", "LoadingFinished",
                     {quire::as_value(true), quire::as_value("Ok"), quire::as_value(0.0)}));
    EXPECT_EQ(Top(), "menu_Multiplayer_Game_Type");
}

TEST_F(MultiplayerMenusTest, OnlineWithoutAnAnsweringServiceSaysSoAndStays)
{
    m_menus.PopMenu("menu_Multiplayer_Game_Type");
    m_menus.PushMenu("menu_Multiplayer");
    EXPECT_EQ(Text("menu_Multiplayer.notice"), "");
    g_service = false;
    ASSERT_TRUE(Click("menu_Multiplayer.btn_online"));
    EXPECT_EQ(Top(), "menu_Multiplayer");
    EXPECT_EQ(Calls(), "") << "no online session is started";
    EXPECT_EQ(Text("menu_Multiplayer.notice"), "No online service answers.");
    // Shown again, the screen starts without the notice; with a service "Online" goes on.
    m_menus.PopMenu("menu_Multiplayer");
    m_menus.PushMenu("menu_Multiplayer");
    EXPECT_EQ(Text("menu_Multiplayer.notice"), "");
    g_service = true;
    ASSERT_TRUE(Click("menu_Multiplayer.btn_online"));
    EXPECT_EQ(Top(), "menu_MultiLogin");
    EXPECT_EQ(Calls(), "NativeConectionType Online;");
}

TEST_F(MultiplayerMenusTest, EveryBackButtonNamesItsScreenToTheSession)
{
    // From the top of the road down to the main menu.
    const char* road[] = {"menu_Multiplayer",         "menu_MultiLogin",
                          "menu_VerificationLoading", "menu_Multiplayer_Game_Type",
                          "menu_MultiplayerJoin",     "menu_MultiplayerLobby"};
    m_menus.PopMenu("menu_Multiplayer_Game_Type");
    for (const char* screen : road)
    {
        m_menus.PushMenu(screen);
    }
    static_cast<void>(Calls());
    for (int i = static_cast<int>(std::size(road)) - 1; i >= 0; --i)
    {
        SCOPED_TRACE(road[i]);
        ASSERT_EQ(Top(), road[i]);
        ASSERT_TRUE(Click(std::string(road[i]) + ".btn_back"));
        // The screen shown again may go on with its own work (the room list searches again).
        EXPECT_EQ(Calls().rfind(std::string("NativeMultiplayerBack ") + road[i] + ";", 0), 0u);
    }
    EXPECT_EQ(Top(), "menu_MainMenu");
}

}  // namespace
