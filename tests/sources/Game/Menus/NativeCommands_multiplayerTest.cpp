// The room, lobby and in-game multiplayer natives called as the menus call them, in one process
// over the real state machine, player manager and matching providers: the answers of a single
// player game, the connection kinds without Wi-Fi, the room list's edge cases, the wait for the
// host, the one-shot start in an online-lobby room and the fillers' objects.
#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Game/Menus/NativeCommands.h"
#include "Game/Multiplayer/OnlineGameState.h"
#include "Game/Multiplayer/OnlineSingleton.h"
#include "Utils/Singleton.h"
#include "support/NativeCalls.h"

#include "Netlink/CMatching.h"
#include "Netlink/CMatchingTavlink.h"
#include "Netlink/CMatchingTavlinkLobbyObserver.h"
#include "Netlink/COnline.h"
#include "Netlink/CRoomAttributes.h"
#include "quire/as_array.h"
#include "quire/player.h"
#include "quire/standard_method_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

class NativeCommandsMultiplayerTest : public testing::Test
{
protected:
    NativeCommandsMultiplayerTest()
    {
        quire::standard_method_map_init();
        NativeCommands::RegisterAll();
        App().m_playerManager = &m_players;
        static_cast<void>(App().GetGoToMainMenuEvent(true));
    }
    ~NativeCommandsMultiplayerTest() override
    {
        CMatching::Destroy();
        CMatching::SetMatchingProvider(CMatching::MATCHING_PROVIDER_LOCAL);
        GetOnline()->SetIsOnlineGame(false);
        COnline::Destroy();
        OnlineGameState& state = State();
        state.m_connectionType = 0;
        state.m_currentState = OnlineGameState::STATE_NONE;
        state.m_gameStarted = false;
        state.m_loggedIn = false;
        state.m_param = 0;
        state.m_roomList.clear();
        static_cast<void>(App().GetGoToMainMenuEvent(true));
        App().m_playerManager = nullptr;
        quire::clear_standard_method_map();
    }

    static OnlineGameState& State() { return *OnlineSingleton<OnlineGameState>::GetInstance(); }
    /// A session of connection type being set up, its provider not started.
    static void Session(std::int32_t type)
    {
        GetOnline()->SetIsOnlineGame(true);
        State().m_connectionType = type;
    }

    quire::as_value Call(const char* name, const std::vector<quire::as_value>& args = {})
    {
        return CallNative(m_env, name, args);
    }
    quire::as_array* NewArray() { return new quire::as_array(m_player.get()); }
    quire::as_object* NewObject() { return new quire::as_object(m_player.get()); }
    /// What ReturnObject(nullptr) gives the movie.
    static bool IsNullObject(const quire::as_value& value)
    {
        return value.is_object() && value.to_object() == nullptr;
    }
    static bool Has(quire::as_object& object, const char* name)
    {
        quire::as_value value;
        return object.get_member(quire::qu_stringi(name), &value);
    }
    /// The names object's scripts would enumerate, in table order.
    std::vector<std::string> Members(quire::as_object& object)
    {
        const int before = m_env.get_top_index();
        object.enumerate(&m_env);
        std::vector<std::string> names;
        while (m_env.get_top_index() > before)
        {
            names.emplace_back(m_env.bottom(m_env.get_top_index()).to_string());
            m_env.drop(1);
        }
        return names;
    }

    PlayerManager m_players;
    quire::smart_ptr<quire::player> m_player{new quire::player};
    quire::as_environment m_env{m_player.get()};
};

TEST_F(NativeCommandsMultiplayerTest, ASinglePlayerGameAnswersAsItsOwnHost)
{
    EXPECT_FALSE(Call("NativeIsMultiplayerGame").to_bool());
    EXPECT_TRUE(Call("NativeIsMultiplayerHost").to_bool());
    EXPECT_TRUE(Call("NativeIsMultiplayerLoadCompleted").to_bool());
    EXPECT_FALSE(Call("NativeMustWaitForHost").to_bool());
    // No room to describe and nobody to remove.
    quire::smart_ptr<quire::as_array> members(NewArray());
    EXPECT_TRUE(
        Call("NativeGetMultiplayerRoomInfo", {quire::as_value(members.get())}).is_undefined());
    EXPECT_EQ(members->size(), 0);
    Call("NativeKickPlayerOut", {quire::as_value(0.0)});
    EXPECT_EQ(CMatching::GetIfExists(), nullptr);
}

TEST_F(NativeCommandsMultiplayerTest, ConnectionKindsWithoutWiFiAndWithASessionOn)
{
    struct Case
    {
        const char* kind;
        std::int32_t runningType;  ///< 0: no session
        GoToMainMenuEvent reason;
    };
    // No Wi-Fi here: the local network and the online lobby send the player back to the main
    // menu, which ends a running session, and start nothing; a running platform match is kept by
    // every kind; "PSN" keeps any session; an unknown kind does nothing.
    const Case cases[] = {
        {"Online", 0, 5},
        {"Wireless", 0, 5},
        {"Online", OnlineGameState::CONNECTION_BLUETOOTH, 5},
        {"Bluetooth", OnlineGameState::CONNECTION_GAME_CENTER, 0},
        {"PSN", OnlineGameState::CONNECTION_BLUETOOTH, 0},
        {"Lan", 0, 0},
        {"", OnlineGameState::CONNECTION_WIFI, 0},
    };
    for (const Case& c : cases)
    {
        GetOnline()->SetIsOnlineGame(c.runningType != 0);
        State().m_connectionType = c.runningType;
        State().m_currentState = OnlineGameState::STATE_LOBBY;
        Call("NativeConectionType", {quire::as_value(c.kind)});
        EXPECT_EQ(App().GetGoToMainMenuEvent(true), c.reason) << c.kind;
        EXPECT_EQ(GetOnline()->m_isOnlineGame, c.runningType != 0 && c.reason == 0) << c.kind;
        EXPECT_EQ(State().m_connectionType, c.runningType) << c.kind;
        EXPECT_EQ(State().m_currentState, OnlineGameState::STATE_LOBBY) << c.kind;
    }
}

TEST_F(NativeCommandsMultiplayerTest, TheRoomListOutsideAGameAndInIt)
{
    Session(OnlineGameState::CONNECTION_WIFI);
    quire::smart_ptr<quire::as_array> rooms(NewArray());
    // In game: nothing, and the game goes on.
    State().m_currentState = OnlineGameState::STATE_IN_GAME;
    EXPECT_TRUE(
        Call("NativeGetMultiplayerGameRooms", {quire::as_value(rooms.get())}).is_undefined());
    EXPECT_EQ(State().m_currentState, OnlineGameState::STATE_IN_GAME);
    // No rooms found: true, an empty Array, searching.
    State().m_currentState = OnlineGameState::STATE_IDLE;
    State().m_roomList.resize(2);
    EXPECT_TRUE(Call("NativeGetMultiplayerGameRooms", {quire::as_value(rooms.get())}).to_bool());
    EXPECT_EQ(rooms->size(), 0);
    EXPECT_TRUE(State().m_roomList.empty());
    EXPECT_EQ(State().m_currentState, OnlineGameState::STATE_SEARCH_ROOM);
    // Not an Array: searching, nothing listed.
    State().m_currentState = OnlineGameState::STATE_IDLE;
    EXPECT_TRUE(Call("NativeGetMultiplayerGameRooms", {quire::as_value(3.0)}).to_bool());
    EXPECT_EQ(State().m_currentState, OnlineGameState::STATE_SEARCH_ROOM);
    // The back button selected no provider: nothing is asked of one.
    CMatching::Destroy();
    CMatching::SetMatchingProvider(static_cast<CMatching::MATCHING_PROVIDERS>(0));
    EXPECT_TRUE(Call("NativeGetMultiplayerGameRooms", {quire::as_value(rooms.get())}).to_bool());
    EXPECT_EQ(rooms->size(), 0);
}

TEST_F(NativeCommandsMultiplayerTest, OnlineLobbyRoomsAreListedAndCachedForJoining)
{
    Session(OnlineGameState::CONNECTION_ONLINE_LOBBY);
    CMatching::SetMatchingProvider(CMatching::MATCHING_PROVIDER_TAVLINK);
    ASSERT_NE(CMatching::Get(), nullptr);
    // Two rooms as the lobby's search reply lists them, the host's level among their game
    // parameters; the first room's name is longer than a room name may be shown.
    struct Listed
    {
        std::string name;
        int members;
        int level;
    };
    const Listed listed[] = {{std::string(40, 'r'), 3, 12}, {"cave", 1, 2}};
    auto& rooms = CMatchingTavlink::GetOrbnetMPLobbyObserver()->m_roomList;
    rooms.clear();
    for (const Listed& l : listed)
    {
        CRoomAttributes attributes;
        attributes.SetAttributeInt(3, l.level);
        tHVRoomInfo room;
        room.id = static_cast<std::int32_t>(rooms.size()) + 5;
        room.name = l.name;
        room.first = l.members;
        room.gameParams.resize(CMatchingTavlink::GAME_PARAMETER_BYTES);
        ASSERT_GE(
            attributes.Serialize(room.gameParams.data(), CMatchingTavlink::GAME_PARAMETER_BYTES,
                                 CRoomAttributes::CATEGORY_INTS),
            0);
        rooms.push_back(room);
    }
    quire::smart_ptr<quire::as_array> list(NewArray());
    EXPECT_TRUE(Call("NativeGetMultiplayerGameRooms", {quire::as_value(list.get())}).to_bool());
    ASSERT_EQ(list->size(), 2);
    EXPECT_EQ(State().m_roomList.size(), 2U);
    for (int i = 0; i < 2; ++i)
    {
        quire::as_value element, name, level, count, most, friends;
        static_cast<void>(list->get_member(i, &element));
        quire::as_object* object = element.to_object();
        ASSERT_NE(object, nullptr);
        static_cast<void>(object->get_member(quire::qu_stringi("name"), &name));
        static_cast<void>(object->get_member(quire::qu_stringi("level"), &level));
        static_cast<void>(object->get_member(quire::qu_stringi("playerCount"), &count));
        static_cast<void>(object->get_member(quire::qu_stringi("maxPlayercount"), &most));
        static_cast<void>(object->get_member(quire::qu_stringi("friendCount"), &friends));
        const Listed& l = listed[i];
        EXPECT_EQ(std::string(name.to_string()), l.name.substr(0, 31)) << i;
        EXPECT_EQ(level.to_number(), l.level) << i;
        EXPECT_EQ(count.to_number(), l.members) << i;
        EXPECT_EQ(most.to_number(), 4.0) << i;
        EXPECT_EQ(friends.to_number(), 0.0) << i;
    }
    rooms.clear();
}

TEST_F(NativeCommandsMultiplayerTest, ConnectingTakesOnlyAListedRoom)
{
    struct Case
    {
        std::int32_t type;
        double index;
        bool joins;
    };
    // Two rooms cached from the last search; a peer session reads its provider's list, which
    // is empty here.
    const Case cases[] = {
        {OnlineGameState::CONNECTION_WIFI, -1, false},
        {OnlineGameState::CONNECTION_WIFI, 2, false},
        {OnlineGameState::CONNECTION_WIFI, 1e12, false},
        {OnlineGameState::CONNECTION_WIFI, 1.9, true},
        {OnlineGameState::CONNECTION_WIFI, 0, true},
        {OnlineGameState::CONNECTION_ONLINE_LOBBY, 1, true},
        {OnlineGameState::CONNECTION_BLUETOOTH, 0, false},
    };
    for (const Case& c : cases)
    {
        Session(c.type);
        State().m_roomList.resize(2);
        State().m_currentState = OnlineGameState::STATE_SEARCH_ROOM;
        State().m_param = -7;
        EXPECT_TRUE(Call("NativeConnectToServer", {quire::as_value(c.index)}).to_bool());
        EXPECT_EQ(State().m_currentState,
                  c.joins ? OnlineGameState::STATE_JOIN_ROOM : OnlineGameState::STATE_SEARCH_ROOM)
            << c.type << " " << c.index;
        EXPECT_EQ(State().m_param, c.joins ? static_cast<std::intptr_t>(c.index) : -7)
            << c.type << " " << c.index;
    }
}

TEST_F(NativeCommandsMultiplayerTest, AThreeMemberOnlineRoomSeenByAGuest)
{
    Session(OnlineGameState::CONNECTION_ONLINE_LOBBY);
    CMatching::SetMatchingProvider(CMatching::MATCHING_PROVIDER_TAVLINK);
    auto* lobby = dynamic_cast<CMatchingTavlink*>(CMatching::Get());
    ASSERT_NE(lobby, nullptr);
    // The lobby's members as its join reply lists them once the game's ids are known; this
    // device is member 1 and does not own the room. A member without an id is left out.
    struct Member
    {
        int id;
        const char* name;
        const char* param;
    };
    const Member listed[] = {
        {0, "ann", "1 12"}, {-1, "gone", "0 3"}, {1, "bo", "2 7"}, {2, "cy", "bad"}};
    std::vector<tMemberInfo>& members = CMatchingTavlink::GetOrbnetMPLobbyObserver()->m_members;
    members.clear();
    for (const Member& m : listed)
    {
        tMemberInfo member;
        member.memberId = m.id;
        member.name = m.name;
        member.playerParam = m.param;
        members.push_back(member);
    }
    lobby->AddFriendInGameList({"17", "cy", true, false});
    CMatchingTavlink::s_IsGameStarting = true;
    lobby->SetMemberId(1);

    quire::smart_ptr<quire::as_array> list(NewArray());
    EXPECT_TRUE(Call("NativeGetMultiplayerRoomInfo", {quire::as_value(list.get())}).to_bool());
    std::string seen;
    for (int i = 0; i < list->size(); ++i)
    {
        quire::as_value element;
        static_cast<void>(list->get_member(i, &element));
        quire::as_object* object = element.to_object();
        ASSERT_NE(object, nullptr);
        const auto member = [object](const char* name)
        {
            quire::as_value value;
            static_cast<void>(object->get_member(quire::qu_stringi(name), &value));
            return value;
        };
        const std::string line = std::string(member("name").to_string()) + "," +
                                 std::to_string(static_cast<int>(member("level").to_number())) +
                                 "," + member("Invitation").to_string() + "," +
                                 (member("playerReady").to_bool() ? "true" : "false") + "," +
                                 (member("Kick").to_bool() ? "true" : "false") + "," +
                                 std::to_string(static_cast<int>(member("PlayerId").to_number())) +
                                 ",";
        seen += line + " ";
    }
    // Only the guest itself is ready, nobody is removable, a friend is marked, and a missing
    // level reads 1.
    EXPECT_EQ(seen,
              "ann,12,Idle,false,false,0, bo,7,Idle,true,false,1, "
              "cy,1,Friend,false,false,2, ");
    // Only the host may remove members.
    Call("NativeKickPlayerOut", {quire::as_value(2.0)});
    EXPECT_EQ(members.size(), 4U);
    CMatchingTavlink::s_IsGameStarting = false;
    members.clear();
}

TEST_F(NativeCommandsMultiplayerTest, StoredRequestsOnly)
{
    State().m_loggedIn = true;
    Call("NativeOnlineSanityCheck");
    EXPECT_FALSE(State().m_loggedIn);
    Call("NativeCreateMultiplayerLobby");
    EXPECT_EQ(State().m_currentState, OnlineGameState::STATE_CREATE_ROOM);
    Call("NativeSendRoomSearchRequest");
    EXPECT_EQ(State().m_currentState, OnlineGameState::STATE_SEARCH_ROOM);
}

TEST_F(NativeCommandsMultiplayerTest, AClientWaitsForItsHostsLevelAndItsCutScene)
{
    struct Case
    {
        bool online;
        bool hostInLevel;
        bool hostInCutScene;
        bool hostAhead;
        bool waits;
    };
    const Case cases[] = {
        // Before the host is in the level.
        {true, false, false, false, true},
        {true, false, true, true, true},
        // The host in the level: a client that got there first does not wait for its cut
        // scene; one that came after the host waits while the cut scene runs.
        {true, true, true, false, false},
        {true, true, true, true, true},
        {true, true, false, true, false},
        {true, true, false, false, false},
        // Offline nobody waits.
        {false, false, false, true, false},
    };
    for (const Case& c : cases)
    {
        Session(OnlineGameState::CONNECTION_WIFI);
        GetOnline()->SetIsOnlineGame(c.online);
        // Outside a room the host's record is the first player's, and this device hosts nothing.
        PlayerInfo& host = m_players.GetHostingPlayer();
        static_cast<void>(host.m_inLevel.SetValue(c.hostInLevel));
        static_cast<void>(host.m_inCutScene.SetValue(c.hostInCutScene));
        m_players.m_lateJoin = c.hostAhead;
        EXPECT_EQ(Call("NativeMustWaitForHost").to_bool(), c.waits)
            << c.online << c.hostInLevel << c.hostInCutScene << c.hostAhead;
    }
}

TEST_F(NativeCommandsMultiplayerTest, TwoStartsInAnOnlineLobbyRoomLaunchOnce)
{
    Session(OnlineGameState::CONNECTION_ONLINE_LOBBY);
    CMatching::SetMatchingProvider(CMatching::MATCHING_PROVIDER_TAVLINK);
    ASSERT_NE(CMatching::Get(), nullptr);
    CMatchingTavlink::s_eventQueueTavlinkInternal.Clear(TAVLINK_INTERNAL_GAME_LAUNCH);
    State().m_currentState = OnlineGameState::STATE_LOBBY;
    Call("NativeStartMultiplayerGame");
    EXPECT_EQ(State().m_currentState, OnlineGameState::STATE_IN_GAME);
    EXPECT_TRUE(State().m_gameStarted);
    State().m_currentState = OnlineGameState::STATE_LOBBY;
    Call("NativeStartMultiplayerGame");
    EXPECT_EQ(State().m_currentState, OnlineGameState::STATE_IN_GAME);
    auto& queue = CMatchingTavlink::s_eventQueueTavlinkInternal;
    EXPECT_TRUE(queue.ConsumeEvent(TAVLINK_INTERNAL_GAME_LAUNCH));
    EXPECT_FALSE(queue.ConsumeEvent(TAVLINK_INTERNAL_GAME_LAUNCH));
}

TEST_F(NativeCommandsMultiplayerTest, TheRankingHasSevenStatisticsForASessionPlayer)
{
    quire::smart_ptr<quire::as_object> ranking(NewObject());
    const quire::as_value result =
        Call("NativeGetPlayerRanking", {quire::as_value(ranking.get()), quire::as_value(0.0)});
    EXPECT_EQ(result.to_object(), ranking.get());
    std::vector<std::string> names = Members(*ranking);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"controller", "defender", "killer", "looter",
                                               "striker", "support", "xp"}));
    quire::as_value killer;
    ASSERT_TRUE(ranking->get_member(quire::qu_stringi("killer"), &killer));
    EXPECT_EQ(killer.to_number(), 0.0);
    // An id outside the session's players, or no object: the null object, nothing set.
    for (const double id : {-1.0, 4.0, 1e9})
    {
        quire::smart_ptr<quire::as_object> other(NewObject());
        const quire::as_value refused =
            Call("NativeGetPlayerRanking", {quire::as_value(other.get()), quire::as_value(id)});
        EXPECT_TRUE(IsNullObject(refused)) << id;
        EXPECT_TRUE(Members(*other).empty()) << id;
    }
    EXPECT_TRUE(
        IsNullObject(Call("NativeGetPlayerRanking", {quire::as_value(2.0), quire::as_value(0.0)})));
}

TEST_F(NativeCommandsMultiplayerTest, PlayerInfosStayUntouchedWithoutAPlayerCharacter)
{
    struct Case
    {
        double index;
        std::vector<quire::as_value> extra;
    };
    // The first player has no character yet; the others do not exist; the remote flag is
    // read only as a third argument.
    const Case cases[] = {
        {0, {}},
        {0, {quire::as_value(true)}},
        {1, {}},
        {-1, {}},
        {0, {quire::as_value(true), quire::as_value(1.0)}},
    };
    for (const Case& c : cases)
    {
        quire::smart_ptr<quire::as_object> info(NewObject());
        std::vector<quire::as_value> args = {quire::as_value(info.get()), quire::as_value(c.index)};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        EXPECT_EQ(Call("NativeGetPlayerInfos", args).to_object(), info.get()) << c.index;
        EXPECT_FALSE(Has(*info, "PlayerName")) << c.index;
    }
    EXPECT_TRUE(
        IsNullObject(Call("NativeGetPlayerInfos", {quire::as_value("x"), quire::as_value(0.0)})));
}

}  // namespace
