// The room and lobby natives: the multiplayer menus choose a connection kind, have the state
// machine create, search and join rooms, list the rooms found and describe the members of the
// current room. Every index from the movie is checked against its list, and a native that finds
// no matching provider (the back button selects none) answers its failure value.
#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/Text/StringManager.h"
#include "Game/Menus/NativeCommandFunctions.h"
#include "Game/Menus/NativeContext.h"
#include "Game/Menus/NativeFrame.h"
#include "Game/Multiplayer/MultiplayerCallbacks.h"
#include "Game/Multiplayer/OnlineGameState.h"
#include "Game/Multiplayer/OnlineSingleton.h"
#include "Game/Multiplayer/PlayerInfo.h"
#include "Utils/Singleton.h"

#include "Netlink/CMatching.h"
#include "Netlink/CMatchingTavlink.h"
#include "Netlink/CMatchingTavlinkLobbyObserver.h"
#include "Netlink/CNetPlayerManager.h"
#include "Netlink/COnline.h"
#include "quire/as_array.h"
#include "quire/as_object.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

/// The return-to-main-menu reason whose message says Wi-Fi is not reachable.
constexpr GoToMainMenuEvent MENU_REASON_NO_WIFI = 5;
/// "Act %d": sheet 28, entry 11.
constexpr std::int32_t ACT_FORMAT_TEXT = 0x1C000B;
/// The quest shown for a room whose host has no current quest.
constexpr std::int32_t NO_QUEST_ROW = 50;
/// Room attributes the host sets: integer level, act and quest row, binary room name.
constexpr int ROOM_LEVEL = 3;
constexpr int ROOM_ACT = 5;
constexpr int ROOM_QUEST = 6;
constexpr int ROOM_NAME = 3;
constexpr unsigned ROOM_NAME_BYTES = 32;
/// Names shown of a room or member, in characters.
constexpr std::size_t MAX_SHOWN_NAME = 31;
constexpr int MAX_ROOM_PLAYERS = 4;

OnlineGameState& State()
{
    return *OnlineSingleton<OnlineGameState>::GetInstance();
}

const char* Text(std::int32_t id)
{
    StringManager* strings = App().m_stringManager;
    const char* text = strings != nullptr ? strings->getString(id) : nullptr;
    return text != nullptr ? text : "";
}

std::string ForMulti(const char* text)
{
    StringManager* strings = App().m_stringManager;
    return strings != nullptr ? strings->formatForMulti(text, false) : std::string(text);
}

/// The localised name of a quest row; the no-quest row for a negative one, "" beyond the table.
const char* QuestNameText(std::int32_t row)
{
    if (row < 0)
    {
        row = NO_QUEST_ROW;
    }
    if (Arrays::v2Quests::members == nullptr ||
        static_cast<std::uint32_t>(row) >= Arrays::v2Quests::size)
    {
        return "";
    }
    return Text(Arrays::v2Quests::members[row].Name);
}

/// The localised class name of a character-table row; "" outside the table.
const char* ClassNameText(std::int32_t row)
{
    if (row < 0 || Arrays::CharacterTable::members == nullptr ||
        static_cast<std::uint32_t>(row) >= Arrays::CharacterTable::size)
    {
        return "";
    }
    return Text(Arrays::CharacterTable::members[row].ClassString);
}

bool SessionOn()
{
    return GetOnline()->m_isOnlineGame;
}

/// The shown name of a room: the lobby's room name, else the host name attribute.
std::string RoomName(const tRoomInfo& room, std::int32_t type)
{
    if (type == OnlineGameState::CONNECTION_ONLINE_LOBBY ||
        type == OnlineGameState::CONNECTION_GAME_CENTER)
    {
        return ForMulti(room.name.substr(0, MAX_SHOWN_NAME).c_str());
    }
    char name[ROOM_NAME_BYTES + 1] = {};
    static_cast<void>(room.attributes.GetAttributeBin(ROOM_NAME, name, ROOM_NAME_BYTES));
    name[MAX_SHOWN_NAME] = '\0';
    return ForMulti(name);
}

void SetRoom(quire::as_object& object, const tRoomInfo& room, std::int32_t type)
{
    const CRoomAttributes& attributes = room.attributes;
    std::string act;
    if (StringManager* strings = App().m_stringManager)
    {
        static_cast<void>(
            strings->parse(act, Text(ACT_FORMAT_TEXT), attributes.GetAttributeInt(ROOM_ACT)));
    }
    act += ' ';
    act += QuestNameText(attributes.GetAttributeInt(ROOM_QUEST));
    SetNativeMember(object, "name", quire::as_value(RoomName(room, type).c_str()));
    SetNativeMember(object, "level",
                    quire::as_value(static_cast<double>(attributes.GetAttributeInt(ROOM_LEVEL))));
    // The level attribute is the row of the host's level in the level list: the list shows
    // its name, not the number.
    SetNativeMember(object, "levelName",
                    quire::as_value(NativeLevelName(attributes.GetAttributeInt(ROOM_LEVEL))));
    SetNativeMember(object, "act", quire::as_value(act.c_str()));
    SetNativeMember(object, "friendCount", quire::as_value(0.0));
    SetNativeMember(object, "playerCount", quire::as_value(static_cast<double>(room.memberCount)));
    SetNativeMember(object, "maxPlayercount",
                    quire::as_value(static_cast<double>(MAX_ROOM_PLAYERS)));
}

/// The members every member object ends with.
void SetMemberTail(quire::as_object& object, bool ready, const char* invitation, bool kick,
                   int memberId, const char* className)
{
    SetNativeMember(object, "playerReady", quire::as_value(ready));
    SetNativeMember(object, "Invitation", quire::as_value(invitation));
    SetNativeMember(object, "Kick", quire::as_value(kick));
    SetNativeMember(object, "Slot", quire::as_value(false));
    SetNativeMember(object, "SlotStr", quire::as_value(""));
    SetNativeMember(object, "PlayerId", quire::as_value(static_cast<double>(memberId)));
    SetNativeMember(object, "Class", quire::as_value(className));
}

const char* InvitationOf(int friendship)
{
    if (friendship == 1)
    {
        return "Friend";
    }
    return friendship == 0 || friendship == -1 ? "None" : "Idle";
}

/// The online lobby's members in the lobby's order.
void ListLobbyMembers(const NativeFrame& frame, quire::as_array& list, CMatchingTavlink& lobby)
{
    const int localMember = lobby.GetMemberId();
    const bool hosting = lobby.IsHost();
    for (const int id : lobby.GetTavlinkMemberIdList())
    {
        const tMemberInfo& member = lobby.GetMemberByMemberId(id);
        if (member.memberId == -1)
        {
            continue;
        }
        int classRow = 0;
        int level = 1;
        const int read = std::sscanf(member.playerParam.c_str(), "%d %d", &classRow, &level);
        if (read < 1)
        {
            classRow = 0;
        }
        if (read < 2)
        {
            level = 1;
        }
        quire::as_object* object = frame.PushNewObject(list);
        if (object == nullptr)
        {
            return;
        }
        const bool self = member.memberId == localMember;
        SetNativeMember(*object, "name",
                        quire::as_value(member.name.substr(0, MAX_SHOWN_NAME).c_str()));
        SetNativeMember(*object, "level", quire::as_value(static_cast<double>(level)));
        SetMemberTail(*object, self, InvitationOf(lobby.IsMyFriend(member.name.c_str())),
                      !self && hosting, member.memberId, ClassNameText(classRow));
    }
}

struct MemberEntry
{
    std::string name;
    int level = 0;
    bool ready = false;
    bool kick = false;
    int memberId = -1;
    std::int32_t classRow = -1;
};

/// The players of a local-network or peer session, the host's first.
void ListSessionPlayers(const NativeFrame& frame, quire::as_array& list, std::int32_t type)
{
    PlayerManager* players = App().m_playerManager;
    if (players == nullptr || !CNetPlayerManager::IsInitialized())
    {
        return;
    }
    CNetPlayerManager* net = GetNetPlayerMgr();
    int hostPlayerId = -1;
    int localMember = -1;
    if (State().isCommLibInitialized())
    {
        hostPlayerId = net->GetHostPlayerId();
        const CNetPlayerInfo* local = net->GetLocalPlayer(0);
        localMember = local != nullptr ? local->memberId.GetValue() : -1;
    }
    const bool localHosts = players->GetLocalPlayer(0, false).IsHost();
    std::vector<MemberEntry> entries;
    for (const int id : net->GetPlayerIdList())
    {
        CNetPlayerInfo* netPlayer = net->GetPlayer(id);
        if (netPlayer == nullptr)
        {
            continue;
        }
        const PlayerInfo& record = players->GetPlayerByInternalID(netPlayer->playerId.GetValue());
        if (record.m_internalID == -1)
        {
            continue;
        }
        MemberEntry entry;
        entry.name = ForMulti(record.m_name.GetValue().c_str());
        entry.level = record.m_level.GetValue();
        entry.memberId = netPlayer->memberId.GetValue();
        entry.classRow = record.m_class.GetValue();
        const bool isHost = netPlayer->playerId.GetValue() == hostPlayerId;
        // A host marks only the host's player ready; a guest only its own.
        entry.ready = localHosts ? isHost : entry.memberId == localMember;
        entry.kick = localHosts && !isHost && type != OnlineGameState::CONNECTION_BLUETOOTH;
        entries.insert(isHost ? entries.begin() : entries.end(), entry);
    }
    for (const MemberEntry& entry : entries)
    {
        quire::as_object* object = frame.PushNewObject(list);
        if (object == nullptr)
        {
            return;
        }
        SetNativeMember(*object, "name", quire::as_value(entry.name.c_str()));
        SetNativeMember(*object, "level", quire::as_value(static_cast<double>(entry.level)));
        SetMemberTail(*object, entry.ready, "None", entry.kick, entry.memberId,
                      ClassNameText(entry.classRow));
    }
}

}  // namespace

void NativeConectionType(const quire::fn_call& call)
{
    const std::string kind = NativeFrame(call).String(0);
    OnlineGameState& state = State();
    const std::int32_t type = state.m_connectionType;
    if (kind == "Bluetooth")
    {
        if (SessionOn() && (type == OnlineGameState::CONNECTION_WIFI ||
                            type == OnlineGameState::CONNECTION_ONLINE_LOBBY))
        {
            MultiplayerCallback::LeaveMultiplayer();
        }
        if (!SessionOn())
        {
            state.Init(OnlineGameState::CONNECTION_BLUETOOTH);
        }
    }
    if (kind == "Online" || kind == "Wireless")
    {
        if (!App().IsWifiEnabled())
        {
            App().GoToMainMenu(MENU_REASON_NO_WIFI);
            return;
        }
    }
    if (kind == "Online")
    {
        // The session of the other kinds is only set aside here; its provider is replaced when
        // the online lobby's is made.
        if (SessionOn() && (type == OnlineGameState::CONNECTION_WIFI ||
                            type == OnlineGameState::CONNECTION_BLUETOOTH))
        {
            GetOnline()->SetIsOnlineGame(false);
        }
        if (!SessionOn())
        {
            state.Init(OnlineGameState::CONNECTION_ONLINE_LOBBY);
        }
    }
    if (kind == "Wireless")
    {
        if (SessionOn() && (type == OnlineGameState::CONNECTION_ONLINE_LOBBY ||
                            type == OnlineGameState::CONNECTION_BLUETOOTH))
        {
            MultiplayerCallback::LeaveMultiplayer();
        }
        if (!SessionOn())
        {
            state.Init(OnlineGameState::CONNECTION_WIFI);
        }
    }
    if (kind == "PSN" && !SessionOn())
    {
        state.Init(OnlineGameState::CONNECTION_WIFI);
    }
}

void NativeOnlineSanityCheck(const quire::fn_call&)
{
    State().m_loggedIn = false;
}

void NativeCreateMultiplayerLobby(const quire::fn_call&)
{
    State().m_currentState = OnlineGameState::STATE_CREATE_ROOM;
}

void NativeSendRoomSearchRequest(const quire::fn_call&)
{
    State().m_currentState = OnlineGameState::STATE_SEARCH_ROOM;
}

void NativeGetMultiplayerGameRooms(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    OnlineGameState& state = State();
    if (state.m_currentState == OnlineGameState::STATE_IN_GAME)
    {
        return;
    }
    state.m_currentState = OnlineGameState::STATE_SEARCH_ROOM;
    frame.ReturnBool(true);
    quire::as_array* list = frame.Array(0);
    CMatching* matching = CMatching::Get();
    if (list == nullptr || matching == nullptr)
    {
        return;
    }
    const std::vector<tRoomInfo> rooms = matching->GetRoomList();
    if (state.m_connectionType != OnlineGameState::CONNECTION_BLUETOOTH)
    {
        state.m_roomList = rooms;
    }
    for (const tRoomInfo& room : rooms)
    {
        if (quire::as_object* object = frame.PushNewObject(*list))
        {
            SetRoom(*object, room, state.m_connectionType);
        }
    }
}

void NativeConnectToServer(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    frame.ReturnBool(true);
    OnlineGameState& state = State();
    std::size_t count = state.m_roomList.size();
    if (state.m_connectionType == OnlineGameState::CONNECTION_BLUETOOTH)
    {
        CMatching* matching = CMatching::Get();
        count = matching != nullptr ? matching->GetRoomList().size() : 0;
    }
    const int index = frame.Int(0);
    if (index >= 0 && static_cast<std::size_t>(index) < count)
    {
        state.m_param = index;
        state.m_currentState = OnlineGameState::STATE_JOIN_ROOM;
    }
}

void NativeGetMultiplayerRoomInfo(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    if (!SessionOn())
    {
        return;
    }
    frame.ReturnBool(true);
    quire::as_array* list = frame.Array(0);
    if (list == nullptr)
    {
        return;
    }
    const std::int32_t type = State().m_connectionType;
    if (type == OnlineGameState::CONNECTION_ONLINE_LOBBY)
    {
        if (CMatchingTavlink* lobby = CMatchingTavlink::GetIfTavlink())
        {
            ListLobbyMembers(frame, *list, *lobby);
        }
        return;
    }
    ListSessionPlayers(frame, *list, type);
}
