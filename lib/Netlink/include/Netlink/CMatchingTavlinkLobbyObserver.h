#pragma once

#include "Orbnet/OrbnetMPBaseObserver.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DataPacket;

/// One member of the lobby room.
struct tMemberInfo
{
    /// The list position before the game, the game's member id after SyncMemberId; -1 none.
    int memberId = -1;
    std::string extra;
    std::string playerParam;
    int playerParamLength = 0;
    /// At most MAX_NAME_CHARS characters.
    std::string name;
    int status = 0;
    bool present = false;
};

/// One room of the lobby's room list.
struct tHVRoomInfo
{
    std::int32_t id = 0;
    std::string name;
    std::string extra;
    std::uint8_t bytes[4] = {};
    std::int32_t first = 0;
    std::int32_t second = 0;
    std::vector<char> gameParams;
};

/// The game server the lobby names when a game starts.
struct _tDedicatedServerInfo
{
    /// IPv4 address, network order.
    std::uint32_t ip = 0;
    std::uint16_t port = 0;
    std::uint16_t port2 = 0;
    std::int32_t trailing = 0;
};

/// Turns the socket lobby's replies and pushes into the lobby's view of the world (flags, room
/// list, member list) and into the provider's and the matching base's events. Runs inside the
/// lobby client's Update, on the game thread.
class CMatchingTavlinkLobbyObserver : public OrbnetMPBaseObserver
{
public:
    /// The most members the join pushes list, and the most rooms a list reply may hold.
    static constexpr std::size_t MAX_MEMBERS = 16;
    static constexpr std::int32_t MAX_ROOMS = 64;
    /// The longest member name kept, in characters.
    static constexpr std::size_t MAX_NAME_CHARS = 31;
    /// Lobby states.
    static constexpr int STATE_IDLE = 1;
    static constexpr int STATE_LOGGED_IN = 3;
    static constexpr int STATE_ROOM_CREATED = 4;
    static constexpr int STATE_ROOM_JOINED = 5;
    static constexpr int STATE_LOBBY_INFO = 6;
    static constexpr int STATE_ROOM_LIST = 7;
    static constexpr int STATE_GAME_STARTED = 8;

    CMatchingTavlinkLobbyObserver() = default;
    ~CMatchingTavlinkLobbyObserver() = default;
    CMatchingTavlinkLobbyObserver(const CMatchingTavlinkLobbyObserver&) = delete;
    CMatchingTavlinkLobbyObserver& operator=(const CMatchingTavlinkLobbyObserver&) = delete;

    void OnMPNetworkError(int code) override;
    void OnMPFunctionError(const char* functionName, int code, const char* rawMessage,
                           int rawLength) override;
    void OnMPEstablishConnectionSuccess() override { m_connected = true; }
    void OnMPDisconnectSuccess() override { Terminate(); }
    void OnMPLoginSuccess(DataPacket* packet) override;
    void OnMPCreateSessionSuccess(DataPacket* packet) override;
    void OnMPListSessionSuccess(DataPacket* packet) override;
    void OnMPJoinSessionSuccess(DataPacket* packet) override;
    void OnMPLeaveSessionSuccess() override;
    void OnMPStartGameSuccess(DataPacket* packet) override;
    void OnMPProcessPushMessages(DataPacket* packet, int type) override;

    void ClearRoomList() { m_roomList.clear(); }
    /// Clears the room list and the connection flags; state idle.
    void Terminate();
    /// The own member's player parameter, when the own position is valid.
    void SetPlayerParam(const std::string& text);
    /// The first member with that id, or the shared invalid member (id -1, empty texts).
    [[nodiscard]] tMemberInfo& GetMemberByMemberId(int memberId);

    void OnMPProcessPushJoinLobbyUnlaunched(DataPacket* packet);
    void OnMPProcessPushJoinLobbyLaunched(DataPacket* packet);
    void OnMPProcessPushLeaveLobby(DataPacket* packet);
    void OnMPProcessPushKickOutPlayer(DataPacket* packet);
    void OnMPProcessPushSetUserParameter(DataPacket* packet);
    void OnMPProcessPushRejoinGame(DataPacket* packet);
    void OnMPProcessPushGameserverAddr(DataPacket* packet);

    bool m_loggedIn = false;
    bool m_connected = false;
    bool m_inRoom = false;
    std::int32_t m_roomId = -1;
    int m_ownIndex = 0;
    int m_lobbyState = STATE_IDLE;
    std::vector<tHVRoomInfo> m_roomList;
    std::vector<tMemberInfo> m_members;

private:
    /// Reads a member entry after its name (extra, status, parameter); false when cut short.
    static bool ReadMemberFields(DataPacket& packet, tMemberInfo& member);
    void JoinPush(DataPacket* packet, bool launched);
    /// The listed member of that name; -1 when none.
    [[nodiscard]] int FindMember(const std::string& name) const;
    /// Removes the member, renumbers the rest 0, 1, 2 … and syncs the member ids.
    void RemoveMember(int index);
    /// The name this device is listed under.
    [[nodiscard]] static std::string OwnName();
};

/// The shared game-server record; zeroed until a game starts.
_tDedicatedServerInfo& GetDedicatedServer();
/// Reads the game-server push into info; false (info unchanged) when the host is missing or not
/// an IPv4 address, or the record is cut short.
[[nodiscard]] bool ParseDedicatedServerInfo(_tDedicatedServerInfo& info, DataPacket& packet);
