#include "Orbnet/OrbnetMPLobby.h"

#include "Orbnet/ConnectionLobby.h"
#include "Orbnet/DataPacket.h"
#include "Orbnet/OrbnetClock.h"
#include "Orbnet/OrbnetKeyValueFile.h"
#include "Orbnet/OrbnetMPBaseObserver.h"
#include "Orbnet/OrbnetPing.h"
#include "Orbnet/OrbnetPort.h"

#include <charconv>

// Each Update reads and dispatches what has arrived, the oldest first, within a budget of reads
// and time, so a server that floods delays the frame little and a reply behind the flood still
// comes within its time-out. A reply is accepted only when its type answers the pending request;
// the game's pushes only in the state they belong to; everything the observer reads after the
// result code is bounded by the message, so a short or lying reply fails a field, never reads
// past it.

namespace
{
/// Key and value of a configuration line, at most.
constexpr std::size_t MAX_LINE_BYTES = 31 + 1 + 255;
/// Host, colon and port of the lobby address, at most.
constexpr std::size_t MAX_HOST_PORT_BYTES = 49;

enum : std::int32_t
{
    REPLY_ESTABLISHED = 2,
    REPLY_FINISHED = 4,
    REPLY_LOGIN = 6,
    REPLY_KEEP_ALIVE = 10,
    REPLY_CREATED = 12,
    REPLY_JOINED = 16,
    REPLY_LEFT = 20,
    REPLY_KICKED = 25,
    REPLY_GAME_PARAMETER = 34,
    REPLY_USER_PARAMETER = 37,
    REPLY_STATUS = 40,
    REPLY_LAUNCHED = 43,
    PUSH_GAME_STARTING = 44,
    PUSH_GAME_SERVER = 50,
    REPLY_ROOM_FOR_NAME = 53,
    REPLY_ROOM_LIST = 97,
    REPLY_PREDEFINED_ROOM = 104
};

bool IsPlainPush(std::int32_t type)
{
    switch (type)
    {
        case 17:
        case 18:
        case 21:
        case 32:
        case 35:
        case 38:
        case 41:
        case 47:
        case 80:
            return true;
        default:
            return false;
    }
}

/// The reply type each pending kind accepts, with the request function's name.
struct PendingReply
{
    int kind;
    std::int32_t replyType;
    const char* functionName;
};

constexpr PendingReply PENDING_REPLIES[] = {
    {OrbnetMPLobby::PENDING_LOGIN, REPLY_LOGIN, "mpSendLobbyLogin"},
    {OrbnetMPLobby::PENDING_LEAVE, REPLY_LEFT, "mpSendLeaveLobby"},
    {OrbnetMPLobby::PENDING_STATUS, REPLY_STATUS, "mpSendSetPlayerStatus"},
    {OrbnetMPLobby::PENDING_CREATE, REPLY_CREATED, "mpSendCreateLobby"},
    {OrbnetMPLobby::PENDING_KICK, REPLY_KICKED, "mpSendKickOut"},
    {OrbnetMPLobby::PENDING_USER_PARAMETER, REPLY_USER_PARAMETER, "mpSendSetUserParameter"},
    {OrbnetMPLobby::PENDING_GAME_PARAMETER, REPLY_GAME_PARAMETER, "mpSendSetGameParameter"},
    {OrbnetMPLobby::PENDING_LAUNCH, REPLY_LAUNCHED, "mpSendLaunchLobbyGame"},
    {OrbnetMPLobby::PENDING_ROOM_FOR_NAME, REPLY_ROOM_FOR_NAME, "mpSendGetLobbyForName"},
    {OrbnetMPLobby::PENDING_JOIN, REPLY_JOINED, "mpSendJoinLobby"},
    {OrbnetMPLobby::PENDING_ROOM_LIST, REPLY_ROOM_LIST, "mpSendGetLobbyListWithGameParam"},
};

const PendingReply* FindReply(std::int32_t type)
{
    for (const PendingReply& reply : PENDING_REPLIES)
    {
        if (reply.replyType == type)
        {
            return &reply;
        }
    }
    return nullptr;
}
}  // namespace

OrbnetMPLobby::OrbnetMPLobby(OrbnetMPBaseObserver* observer, const char* address,
                             const OrbnetSettings& settings)
    : OrbnetMPBase(observer), m_settings(settings)
{
    LoadAddress(address);
}

OrbnetMPLobby::~OrbnetMPLobby()
{
    if (m_connection != nullptr)
    {
        mpDisconnect();
    }
}

void OrbnetMPLobby::LoadAddress(const char* address)
{
    if (address != nullptr)
    {
        m_address = address;
    }
    else
    {
        const std::string path = GetConfigFilePath(m_settings, "oconf.bar");
        const bool read = ReadKeyValueFile(path, MAX_LINE_BYTES,
                                           [this](const std::string& key, const std::string& value)
                                           {
                                               if (key == "OrbnetMPURL")
                                               {
                                                   m_address = value;
                                               }
                                           });
        if (!read)
        {
            OB_DEBUG_OUT("[OrbnetMPBase] load config - %s not found \n", path.c_str());
        }
    }
    // The third '/'-separated token is host, colon and port.
    std::size_t start = 0;
    for (int slash = 0; slash < 2 && start != std::string::npos; ++slash)
    {
        start = m_address.find('/', start);
        start = start == std::string::npos ? start : start + 1;
    }
    if (start == std::string::npos)
    {
        return;
    }
    const std::size_t end = m_address.find('/', start);
    const std::string hostPort =
        m_address.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (hostPort.size() > MAX_HOST_PORT_BYTES)
    {
        OB_DEBUG_OUT("[OrbnetMPBase] lobby address too long \n");
        return;
    }
    const std::size_t colon = hostPort.find(':');
    m_host = hostPort.substr(0, colon);
    m_port = 0;
    if (colon != std::string::npos)
    {
        const char* first = hostPort.data() + colon + 1;
        const auto parsed = std::from_chars(first, hostPort.data() + hostPort.size(), m_port);
        if (parsed.ec != std::errc() || m_port < 0 || m_port > 65535)
        {
            m_port = 0;
        }
    }
}

void OrbnetMPLobby::mpSendEstablishConnection()
{
    if (m_lobbyState != LOBBY_DISCONNECTED)
    {
        m_resultCode = RESULT_OK;
        m_observer->OnMPEstablishConnectionSuccess();
        return;
    }
    if (m_connection != nullptr)
    {
        mpDisconnect();
        m_connection.reset();
    }
    m_resultCode = RESULT_PENDING;
    m_connection = std::make_unique<ConnectionLobby>(m_host.empty() ? nullptr : m_host.c_str(),
                                                     m_port, m_settings);
    m_connectPhase = 1;
}

void OrbnetMPLobby::FailConnection()
{
    mpDisconnect();
    m_resultCode = RESULT_CONNECTION_FAILED;
    m_observer->OnMPNetworkError(RESULT_CONNECTION_FAILED);
}

void OrbnetMPLobby::Update()
{
    if (m_connection == nullptr || !m_connection->isConnected())
    {
        if (m_connection == nullptr || !m_connection->hasSocket() || m_connectPhase != 1)
        {
            FailConnection();
            return;
        }
        if (m_connection->connect())
        {
            m_connection->setRequestTime();
            m_waiting = true;
            m_connectPhase = 2;
            m_connection->resetConnectState();
        }
        else if (m_connection->getConnectState() != Connection::CONNECT_CONNECTING &&
                 m_connection->getConnectState() != Connection::CONNECT_NONE)
        {
            m_connectPhase = 3;
            m_connection->resetConnectState();
            FailConnection();
        }
        return;
    }
    // The rest of a partly sent message goes before anything new.
    m_connection->sendData();
    m_pingTime = m_ping != nullptr ? m_ping->GetLastEchoTime() : -1;
    const std::uint64_t now = OrbnetNowMs(m_settings.clock);
    if (m_waiting && OrbnetElapsedMs(m_connection->getRequestTime(), now) > REPLY_LIMIT_MS)
    {
        m_waiting = false;
        OB_DEBUG_OUT("Timeout expired! m_LobbyStatus = %d\n", m_LobbyStatus);
        const int code = m_lobbyState < LOBBY_LOGGED_IN ? RESULT_TIMEOUT_BEFORE_LOGIN
                                                        : RESULT_TIMEOUT_AFTER_LOGIN;
        m_resultCode = code;
        mpDisconnect();
        m_observer->OnMPNetworkError(code);
        m_LobbyStatus = PENDING_NONE;
        return;
    }
    ReceiveAndDispatch(now);
}

void OrbnetMPLobby::ReceiveAndDispatch(std::uint64_t startMs)
{
    for (int step = 0; step < MAX_STEPS_PER_UPDATE &&
                       OrbnetElapsedMs(startMs, OrbnetNowMs(m_settings.clock)) < UPDATE_BUDGET_MS;
         ++step)
    {
        const bool received = m_connection->receiveDataLen();
        const bool dispatched = mpProcessIncomingMessages();
        if ((!received && !dispatched) || !m_connection->isConnected())
        {
            return;
        }
    }
}

void OrbnetMPLobby::mpSendDisconnect()
{
    if (m_connection == nullptr || !m_connection->isConnected())
    {
        mpDisconnect();
        m_resultCode = RESULT_OK;
        m_observer->OnMPDisconnectSuccess();
        return;
    }
    m_resultCode = RESULT_PENDING;
    m_connection->sendFinishConnectionPackage();
    StartRequest(PENDING_DISCONNECT);
}

void OrbnetMPLobby::mpDisconnect()
{
    m_pingTime = -1;
    if (m_ping != nullptr)
    {
        m_ping->Stop();
        m_ping.reset();
    }
    if (m_connection != nullptr)
    {
        m_connection->disconnect();
    }
    m_heldPacket.reset();
    m_lobbyState = LOBBY_DISCONNECTED;
}

bool OrbnetMPLobby::RequireLogin()
{
    if (m_lobbyState >= LOBBY_LOGGED_IN && m_connection != nullptr)
    {
        return true;
    }
    m_resultCode = RESULT_NOT_LOGGED_IN;
    m_observer->OnMPNetworkError(RESULT_NOT_LOGGED_IN);
    return false;
}

void OrbnetMPLobby::StartRequest(int kind)
{
    m_resultCode = RESULT_PENDING;
    m_connection->setRequestTime();
    m_waiting = true;
    m_LobbyStatus = kind;
}

// ---- Requests ----

void OrbnetMPLobby::mpSendLobbyLogin(std::int32_t gameId, const char* userId, int userIdLength,
                                     std::uint8_t loginFlag)
{
    if (m_connection == nullptr)
    {
        return;
    }
    m_connection->sendLobbyLoginPackage(gameId, userId, userIdLength, loginFlag);
    StartRequest(PENDING_LOGIN);
}

void OrbnetMPLobby::mpSendLobbyLoginWithGameCenter(std::int32_t gameId, const char* userId,
                                                   int userIdLength, std::uint8_t loginFlag,
                                                   std::uint8_t gameCenterFlag,
                                                   const char* playerId, const char* playerAlias)
{
    if (m_connection == nullptr)
    {
        return;
    }
    m_connection->sendLobbyLoginPackageWithGameCenter(gameId, userId, userIdLength, loginFlag,
                                                      gameCenterFlag, playerId, playerAlias);
    StartRequest(PENDING_LOGIN);
}

void OrbnetMPLobby::mpSendCreateLobby(const char* roomName, std::uint8_t option1,
                                      std::uint8_t option2, int option3, const char* attributes,
                                      int attributesLength, const char* userParameter,
                                      int userParameterLength,
                                      const CLobbyParameterAndQuery* parameters)
{
    if (!RequireLogin())
    {
        return;
    }
    m_connection->sendCreateLobbyPackage(roomName, option1, option2, option3, attributes,
                                         attributesLength, userParameter, userParameterLength,
                                         parameters);
    StartRequest(PENDING_CREATE);
}

void OrbnetMPLobby::mpSendCreateLobbyWithGameCenter(const char* roomName, std::uint8_t option1,
                                                    std::uint8_t option2, int option3,
                                                    const char* attributes, int attributesLength,
                                                    const char* userParameter,
                                                    int userParameterLength,
                                                    const CLobbyParameterAndQuery* parameters,
                                                    const std::vector<std::string>& texts)
{
    if (!RequireLogin())
    {
        return;
    }
    m_connection->sendCreateLobbyPackage(roomName, option1, option2, option3, attributes,
                                         attributesLength, userParameter, userParameterLength,
                                         parameters, &texts);
    StartRequest(PENDING_CREATE);
}

void OrbnetMPLobby::mpSendJoinLobby(std::int32_t roomId, std::uint8_t option,
                                    const char* userParameter, int userParameterLength)
{
    if (!RequireLogin())
    {
        return;
    }
    m_connection->sendJoinLobbyPackage(roomId, option, userParameter, userParameterLength);
    StartRequest(PENDING_JOIN);
}

void OrbnetMPLobby::mpSendLeaveLobby()
{
    if (!RequireLogin())
    {
        return;
    }
    m_connection->sendLeaveLobbyPackage();
    StartRequest(PENDING_LEAVE);
}

void OrbnetMPLobby::mpSendKickOut(const char* memberName)
{
    if (!RequireLogin())
    {
        return;
    }
    m_connection->sendKickOutPackage(memberName);
    StartRequest(PENDING_KICK);
}

void OrbnetMPLobby::mpSendSetGameParameter(const char* data, int length,
                                           const CLobbyParameterAndQuery* parameters)
{
    if (!RequireLogin())
    {
        return;
    }
    m_connection->sendSetGameParameter(data, length, parameters);
    StartRequest(PENDING_GAME_PARAMETER);
}

void OrbnetMPLobby::mpSendSetUserParameter(const char* data, int length)
{
    if (!RequireLogin())
    {
        return;
    }
    m_connection->sendSetUserParameter(data, length);
    StartRequest(PENDING_USER_PARAMETER);
}

void OrbnetMPLobby::mpSendSetPlayerStatus(std::uint8_t status)
{
    if (!RequireLogin())
    {
        return;
    }
    m_connection->sendSetPlayerStatusPackage(status);
    StartRequest(PENDING_STATUS);
}

void OrbnetMPLobby::mpSendLaunchLobbyGame()
{
    if (!RequireLogin())
    {
        return;
    }
    m_connection->sendLunchLobbyGamePackage();
    StartRequest(PENDING_LAUNCH);
}

void OrbnetMPLobby::mpSendGetLobbyForName(const char* roomName)
{
    if (!RequireLogin())
    {
        return;
    }
    m_connection->sendGetLobbyForName(roomName);
    StartRequest(PENDING_ROOM_FOR_NAME);
}

void OrbnetMPLobby::mpSendGetLobbyListWithGameParam(std::int32_t listKey, std::int32_t start,
                                                    std::uint8_t count,
                                                    const CLobbyParameterAndQuery* conditions,
                                                    std::uint8_t option)
{
    if (!RequireLogin())
    {
        return;
    }
    m_connection->sendGetLobbyListPackageWithGameParam(listKey, start < 0 ? 0 : start,
                                                       count == 0 ? 1 : count, conditions, option);
    StartRequest(PENDING_ROOM_LIST);
}

// ---- Dispatch ----

bool OrbnetMPLobby::mpProcessIncomingMessages()
{
    if (m_connection == nullptr)
    {
        return false;
    }
    if (m_lobbyState > LOBBY_CONNECTED)
    {
        static_cast<void>(m_connection->keepConnectionAlive());
    }
    m_heldPacket = m_connection->getNextIncomingPacket();
    if (m_heldPacket == nullptr)
    {
        return false;
    }
    std::uint8_t header = 0;
    static_cast<void>(m_heldPacket->getByte(header));
    static_cast<void>(m_heldPacket->getByte(header));
    const std::int32_t type = m_heldPacket->GetMessageType();
    OB_DEBUG_OUT("get respone Msg type: %d\n", type);
    Dispatch(type);
    m_heldPacket.reset();
    return true;
}

bool OrbnetMPLobby::AcceptReply(std::int32_t type, const char* functionName)
{
    m_LobbyStatus = PENDING_NONE;
    m_waiting = false;
    std::int32_t code = 0;
    if (!m_heldPacket->getInt(code))
    {
        OB_DEBUG_OUT(type == REPLY_LAUNCHED          ? "Msg error\n"
                     : type == REPLY_PREDEFINED_ROOM ? "Join Predefined Room Error 2\n"
                                                     : "Msg error 2\n");
        m_heldPacket.reset();
        m_resultCode = RESULT_MALFORMED_REPLY;
        m_observer->OnMPNetworkError(RESULT_MALFORMED_REPLY);
        return false;
    }
    if (code != 0)
    {
        setErrMsg(m_heldPacket->getMessageBody(), m_heldPacket->getMessageLen());
        m_resultCode = code;
        m_observer->OnMPFunctionError(functionName, code, m_errorText.c_str(),
                                      static_cast<int>(m_errorText.size()));
        return false;
    }
    m_resultCode = RESULT_OK;
    return true;
}

bool OrbnetMPLobby::PushBelongsHere(std::int32_t type) const
{
    // The game starts only in a room, and its server is named only once this room's game is
    // launched: a server naming one at any other time would have the game dial where it says.
    if (type == PUSH_GAME_STARTING && m_lobbyState < LOBBY_IN_ROOM)
    {
        OB_DEBUG_OUT("[OrbnetMPLobby] game-start push outside a room refused\n");
        return false;
    }
    if (type == PUSH_GAME_SERVER && m_lobbyState < LOBBY_IN_GAME)
    {
        OB_DEBUG_OUT("[OrbnetMPLobby] game-server push before this room's launch refused\n");
        return false;
    }
    return true;
}

void OrbnetMPLobby::Dispatch(std::int32_t type)
{
    DataPacket* packet = m_heldPacket.get();
    if (type == REPLY_ESTABLISHED)
    {
        m_lobbyState = LOBBY_CONNECTED;
        m_resultCode = RESULT_OK;
        m_waiting = false;
        m_observer->OnMPEstablishConnectionSuccess();
        if (m_ping == nullptr)
        {
            m_ping = std::make_unique<OrbnetPing>(m_host.c_str(), m_port, m_settings);
            if (m_ping->Start() != 0)
            {
                m_ping.reset();
            }
        }
        return;
    }
    if (type == REPLY_FINISHED)
    {
        if (m_LobbyStatus == PENDING_DISCONNECT)
        {
            m_LobbyStatus = PENDING_NONE;
            m_waiting = false;
            mpDisconnect();
            m_resultCode = RESULT_OK;
            m_observer->OnMPDisconnectSuccess();
        }
        return;
    }
    if (type == REPLY_KEEP_ALIVE)
    {
        std::int32_t code = 0;
        if (!packet->getInt(code))
        {
            m_resultCode = RESULT_MALFORMED_REPLY;
            m_observer->OnMPNetworkError(RESULT_MALFORMED_REPLY);
        }
        return;
    }
    if (type == REPLY_PREDEFINED_ROOM)
    {
        if (AcceptReply(type, "mpSendJoinPreDefinedRoom"))
        {
            m_observer->OnMPJoinPreDefinedRoomSessionSuccess(packet);
        }
        return;
    }
    if (!PushBelongsHere(type))
    {
        return;
    }
    if (IsPlainPush(type) || type == PUSH_GAME_STARTING || type == PUSH_GAME_SERVER)
    {
        if (type == PUSH_GAME_STARTING)
        {
            m_lobbyState = LOBBY_IN_GAME;
        }
        if (type == PUSH_GAME_SERVER)
        {
            m_resultCode = RESULT_OK;
        }
        m_observer->OnMPProcessPushMessages(packet, type);
        return;
    }
    const PendingReply* reply = FindReply(type);
    if (reply == nullptr || reply->kind != m_LobbyStatus)
    {
        return;
    }
    // These two take effect whatever the code says.
    if (type == REPLY_LOGIN)
    {
        m_lobbyState = LOBBY_LOGGED_IN;
    }
    if (type == REPLY_CREATED)
    {
        m_lobbyState = LOBBY_IN_ROOM;
        m_master = true;
    }
    if (!AcceptReply(type, reply->functionName))
    {
        return;
    }
    switch (type)
    {
        case REPLY_LOGIN:
            m_observer->OnMPLoginSuccess(packet);
            break;
        case REPLY_CREATED:
            m_observer->OnMPCreateSessionSuccess(packet);
            break;
        case REPLY_JOINED:
            m_lobbyState = LOBBY_IN_ROOM;
            m_master = false;
            m_observer->OnMPJoinSessionSuccess(packet);
            break;
        case REPLY_LEFT:
            m_lobbyState = LOBBY_LOGGED_IN;
            m_observer->OnMPLeaveSessionSuccess();
            break;
        case REPLY_KICKED:
            m_observer->OnMPKickOutPlayerSuccess();
            break;
        case REPLY_GAME_PARAMETER:
        case REPLY_USER_PARAMETER:
        case REPLY_STATUS:
            m_observer->OnMPSetParamSuccess(type);
            break;
        case REPLY_LAUNCHED:
            m_lobbyState = LOBBY_IN_GAME;
            m_observer->OnMPStartGameSuccess(packet);
            break;
        default:
            m_observer->OnMPListSessionSuccess(packet);
            break;
    }
}
