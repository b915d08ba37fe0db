#pragma once

#include "Orbnet/OrbnetMPBase.h"
#include "Orbnet/OrbnetSettings.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CLobbyParameterAndQuery;
class ConnectionLobby;
class OrbnetPing;

/// The socket-lobby client: one pending request at a time with an 18-second time-out, the
/// keep-alive while logged in, and each received message turned into one observer call, as many
/// as arrived per Update within a budget. Game thread only; the ping thread it starts only
/// publishes its echo time.
class OrbnetMPLobby : public OrbnetMPBase
{
public:
    /// Lobby states.
    enum : std::uint8_t
    {
        LOBBY_DISCONNECTED = 0,
        LOBBY_CONNECTED = 1,
        LOBBY_LOGGED_IN = 2,
        LOBBY_IN_ROOM = 3,
        LOBBY_IN_GAME = 5
    };
    /// Pending request kinds.
    enum : int
    {
        PENDING_LOGIN = 1,
        PENDING_LEAVE = 3,
        PENDING_STATUS = 4,
        PENDING_CREATE = 5,
        PENDING_KICK = 6,
        PENDING_USER_PARAMETER = 7,
        PENDING_GAME_PARAMETER = 8,
        PENDING_LAUNCH = 9,
        PENDING_ROOM_FOR_NAME = 10,
        PENDING_JOIN = 14,
        PENDING_DISCONNECT = 16,
        PENDING_ROOM_LIST = 19,
        PENDING_NONE = 21
    };
    /// Time a request (or the connection) waits for its reply, in milliseconds.
    static constexpr std::uint32_t REPLY_LIMIT_MS = 18000;
    /// What one Update may spend on what arrived: socket reads (a message is one or two), and
    /// milliseconds of the client's clock; the rest waits for the next Update.
    static constexpr int MAX_STEPS_PER_UPDATE = 512;
    static constexpr std::uint64_t UPDATE_BUDGET_MS = 4;

    /// address is "socket://host:port", or null to read "OrbnetMPURL" from "oconf.bar";
    /// observer is not owned; settings give the clock and folders and must outlive the client.
    OrbnetMPLobby(OrbnetMPBaseObserver* observer, const char* address,
                  const OrbnetSettings& settings);
    ~OrbnetMPLobby() override;

    void Update() override;
    void mpSendEstablishConnection() override;
    void mpSendDisconnect() override;
    void mpDisconnect() override;
    bool mpProcessIncomingMessages() override;
    [[nodiscard]] bool mpIsInSession() const override { return m_lobbyState > LOBBY_LOGGED_IN; }
    [[nodiscard]] bool mpIsInRoom() const override { return m_lobbyState > LOBBY_LOGGED_IN; }
    [[nodiscard]] bool mpIsInGame() const override { return m_lobbyState > 4; }
    [[nodiscard]] bool mpIsMaster() const override { return m_master; }
    /// Marks this device as the room's owner, when a leave push names it the new master.
    void mpSetMaster(bool master) { m_master = master; }

    void mpSendLobbyLogin(std::int32_t gameId, const char* userId, int userIdLength,
                          std::uint8_t loginFlag);
    void mpSendLobbyLoginWithGameCenter(std::int32_t gameId, const char* userId, int userIdLength,
                                        std::uint8_t loginFlag, std::uint8_t gameCenterFlag,
                                        const char* playerId, const char* playerAlias);
    void mpSendCreateLobby(const char* roomName, std::uint8_t option1, std::uint8_t option2,
                           int option3, const char* attributes, int attributesLength,
                           const char* userParameter, int userParameterLength,
                           const CLobbyParameterAndQuery* parameters);
    void mpSendCreateLobbyWithGameCenter(const char* roomName, std::uint8_t option1,
                                         std::uint8_t option2, int option3, const char* attributes,
                                         int attributesLength, const char* userParameter,
                                         int userParameterLength,
                                         const CLobbyParameterAndQuery* parameters,
                                         const std::vector<std::string>& texts);
    void mpSendJoinLobby(std::int32_t roomId, std::uint8_t option, const char* userParameter,
                         int userParameterLength);
    void mpSendLeaveLobby();
    void mpSendKickOut(const char* memberName);
    void mpSendSetGameParameter(const char* data, int length,
                                const CLobbyParameterAndQuery* parameters);
    void mpSendSetUserParameter(const char* data, int length);
    void mpSendSetPlayerStatus(std::uint8_t status);
    void mpSendLaunchLobbyGame();
    void mpSendGetLobbyForName(const char* roomName);
    /// A count of 0 is sent as 1 and a negative start as 0.
    void mpSendGetLobbyListWithGameParam(std::int32_t listKey, std::int32_t start,
                                         std::uint8_t count,
                                         const CLobbyParameterAndQuery* conditions,
                                         std::uint8_t option);

    [[nodiscard]] std::uint8_t GetLobbyState() const { return m_lobbyState; }
    [[nodiscard]] int GetPendingKind() const { return m_LobbyStatus; }
    [[nodiscard]] bool IsWaiting() const { return m_waiting; }
    [[nodiscard]] int GetPingTime() const { return m_pingTime; }
    /// The connection, null before the first mpSendEstablishConnection.
    [[nodiscard]] ConnectionLobby* GetConnection() const { return m_connection.get(); }

private:
    void LoadAddress(const char* address);
    /// False (code 50 reported) when not logged in.
    [[nodiscard]] bool RequireLogin();
    /// Marks a request sent with its pending kind.
    void StartRequest(int kind);
    void FailConnection();
    /// Reads and dispatches messages until nothing more has arrived or the budget from startMs
    /// is spent.
    void ReceiveAndDispatch(std::uint64_t startMs);
    void Dispatch(std::int32_t type);
    /// A game-start or game-server push is taken only in the state it belongs to (one log line
    /// otherwise); every other message passes.
    [[nodiscard]] bool PushBelongsHere(std::int32_t type) const;
    /// Accepts a reply with a result code: clears the pending kind, reads the code; false after
    /// reporting a missing (40) or nonzero code.
    [[nodiscard]] bool AcceptReply(std::int32_t type, const char* functionName);

    const OrbnetSettings& m_settings;
    std::uint8_t m_lobbyState = LOBBY_DISCONNECTED;
    std::unique_ptr<ConnectionLobby> m_connection;
    std::string m_address;
    bool m_waiting = false;
    bool m_master = false;
    int m_LobbyStatus = PENDING_NONE;
    int m_pingTime = -1;
    std::unique_ptr<OrbnetPing> m_ping;
};
