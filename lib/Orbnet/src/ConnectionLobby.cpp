#include "Orbnet/ConnectionLobby.h"

#include "Orbnet/CLobbyParameterAndQuery.h"
#include "Orbnet/DataPacket.h"
#include "Orbnet/OrbnetClock.h"
#include "Orbnet/OrbnetPort.h"
#include "Orbnet/OrbnetSocket.h"

#include <cstring>

// Reading is one recv per call and asks only for the bytes the current step misses, so a
// message split over many segments is reassembled in order and the buffer can never overrun.
// Sending keeps the unsent rest of a partly sent message and continues it on the next call:
// counting a partial send as complete would cut the stream in the middle of a message.

namespace
{
enum : std::int32_t
{
    MSG_ESTABLISH = 1,
    MSG_FINISH = 3,
    MSG_LOGIN = 5,
    MSG_KEEP_ALIVE = 9,
    MSG_CREATE = 11,
    MSG_JOIN = 15,
    MSG_LEAVE = 19,
    MSG_KICK = 24,
    MSG_SET_GAME_PARAMETER = 33,
    MSG_SET_USER_PARAMETER = 36,
    MSG_SET_STATUS = 39,
    MSG_LAUNCH = 42,
    MSG_ROOM_FOR_NAME = 52,
    MSG_ROOM_LIST = 96
};

std::unique_ptr<DataPacketLobby> NewMessage(std::int32_t type)
{
    auto message = std::make_unique<DataPacketLobby>();
    message->InitMessage(type);
    return message;
}

int TextLength(const char* text)
{
    return text != nullptr ? static_cast<int>(std::strlen(text)) : 0;
}

/// The parameter block of a create or list request.
void AddParameterBlock(DataPacketLobby& message, const CLobbyParameterAndQuery* parameters)
{
    if (parameters == nullptr)
    {
        static_cast<void>(message.addByte(0));
        return;
    }
    const std::vector<std::uint8_t> block = parameters->PackParameter();
    static_cast<void>(message.addQueryString(reinterpret_cast<const char*>(block.data()),
                                             static_cast<int>(block.size())));
}
}  // namespace

ConnectionLobby::ConnectionLobby(const char* host, int port, const OrbnetSettings& settings)
    : Connection(host, port, settings)
{
}

void ConnectionLobby::Queue(std::unique_ptr<DataPacketLobby> message)
{
    if (!message->packMessage())
    {
        return;
    }
    addOutgoingPacket(std::move(message));
}

void ConnectionLobby::sendData()
{
    while (m_outgoingHead != nullptr)
    {
        if (!m_connected || m_socket == nullptr)
        {
            OB_DEBUG_OUT("sendData: PPP not open, disconnect.");
            disconnect();
            return;
        }
        const int ready = m_socket->Select(true);
        if (ready < 0)
        {
            OB_DEBUG_OUT("sendData: select error.");
            return;
        }
        if (ready == 0)
        {
            return;
        }
        const int length = m_outgoingHead->getMessageLen();
        const long sent = m_socket->Send(
            reinterpret_cast<const char*>(m_outgoingHead->getMessageBody()) + m_headBytesSent,
            static_cast<std::size_t>(length - m_headBytesSent));
        if (sent < 0)
        {
            disconnect();
            return;
        }
        m_lastSendTimeMs = Now();
        m_headBytesSent += static_cast<int>(sent);
        if (m_headBytesSent < length)
        {
            return;
        }
        m_headBytesSent = 0;
        m_outgoingHead = m_outgoingHead->takeNextPacket();
        if (m_outgoingHead == nullptr)
        {
            m_outgoingTail = nullptr;
        }
    }
}

bool ConnectionLobby::receiveDataLen()
{
    if (!m_connected || m_socket == nullptr)
    {
        return false;
    }
    if (m_iRecvDataBufLen == 0)
    {
        m_receiveBuffer.fill(0);
    }
    if (m_iRecvStep == 0)
    {
        m_iNeedRecvDataLen = 2;
    }
    else if (m_iRecvStep != 1)
    {
        OB_DEBUG_OUT("ConnectionLobby::receiveDataLen-- error m_iRecvStep = %d\n", m_iRecvStep);
        return false;
    }
    if (m_socket->Select(false) <= 0)
    {
        return false;
    }
    const long received =
        m_socket->Recv(reinterpret_cast<char*>(m_receiveBuffer.data()) + m_iRecvDataBufLen,
                       static_cast<std::size_t>(m_iNeedRecvDataLen - m_iRecvDataBufLen));
    if (received < 0)
    {
        return false;
    }
    if (received == 0)
    {
        disconnect();
        return false;
    }
    m_iRecvDataBufLen += static_cast<int>(received);
    if (m_iRecvDataBufLen > m_iNeedRecvDataLen)
    {
        if (m_iRecvStep == 0)
        {
            OB_DEBUG_OUT("ConnectionLobby::receiveDataLen-- error,more data\n");
        }
        else
        {
            OB_DEBUG_OUT(
                "ConnectionLobby::receiveDataLen-- more data, step1: m_iNeedRecvDataLen "
                "= %d, m_iRecvDataBufLen = %d\n",
                m_iNeedRecvDataLen, m_iRecvDataBufLen);
        }
        disconnect();
        return false;
    }
    if (m_iRecvDataBufLen == m_iNeedRecvDataLen)
    {
        FinishReceiveStep();
    }
    return true;
}

void ConnectionLobby::FinishReceiveStep()
{
    if (m_iRecvStep == 0)
    {
        m_iNeedRecvDataLen = (m_receiveBuffer[0] << 8) | m_receiveBuffer[1];
        if (m_iNeedRecvDataLen > DataPacket::MAX_BODY_BYTES)
        {
            OB_DEBUG_OUT(
                "ConnectionLobby::receiveDataLen-- error,more than %d "
                "ONLINE_MAX_PACKET_SIZE\n",
                DataPacket::MAX_BODY_BYTES);
            disconnect();
            return;
        }
        m_iRecvDataBufLen = 0;
        m_iRecvStep = 1;
        if (m_iNeedRecvDataLen > 0)
        {
            return;
        }
    }
    auto packet = std::make_unique<DataPacketLobby>();
    packet->setMessageBody(m_receiveBuffer.data(), m_iNeedRecvDataLen);
    m_iRecvDataBufLen = 0;
    m_iRecvStep = 0;
    m_iNeedRecvDataLen = 0;
    static_cast<void>(addIncomingPacket(std::move(packet)));
}

void ConnectionLobby::sendEstablishConnectionPackage()
{
    m_iRecvDataBufLen = 0;
    m_iRecvStep = 0;
    m_iNeedRecvDataLen = 0;
    auto message = NewMessage(MSG_ESTABLISH);
    static_cast<void>(message->addInt(OB_API_GET_RANDOM(nullptr, m_settings.clock)));
    Queue(std::move(message));
    setRequestTime();
}

void ConnectionLobby::sendFinishConnectionPackage()
{
    auto message = NewMessage(MSG_FINISH);
    static_cast<void>(message->addInt(OB_API_GET_RANDOM(nullptr, m_settings.clock)));
    Queue(std::move(message));
}

bool ConnectionLobby::keepConnectionAlive()
{
    if (OrbnetElapsedMs(m_lastSendTimeMs, Now()) <= KEEP_ALIVE_MS)
    {
        return false;
    }
    Queue(NewMessage(MSG_KEEP_ALIVE));
    return true;
}

void ConnectionLobby::sendLobbyLoginPackage(std::int32_t gameId, const char* userId,
                                            int userIdLength, std::uint8_t loginFlag)
{
    auto message = NewMessage(MSG_LOGIN);
    static_cast<void>(message->addInt(gameId));
    static_cast<void>(message->addShortLenString(userId, userIdLength));
    static_cast<void>(message->addByte(loginFlag));
    Queue(std::move(message));
}

void ConnectionLobby::sendLobbyLoginPackageWithGameCenter(std::int32_t gameId, const char* userId,
                                                          int userIdLength, std::uint8_t loginFlag,
                                                          std::uint8_t gameCenterFlag,
                                                          const char* playerId,
                                                          const char* playerAlias)
{
    auto message = NewMessage(MSG_LOGIN);
    static_cast<void>(message->addInt(gameId));
    static_cast<void>(message->addShortLenString(userId, userIdLength));
    static_cast<void>(message->addByte(loginFlag));
    static_cast<void>(message->addByte(gameCenterFlag));
    static_cast<void>(message->addShortLenString(playerId, TextLength(playerId)));
    static_cast<void>(message->addShortLenString(playerAlias, TextLength(playerAlias)));
    Queue(std::move(message));
}

void ConnectionLobby::sendCreateLobbyPackage(const char* roomName, std::uint8_t option1,
                                             std::uint8_t option2, int option3,
                                             const char* attributes, int attributesLength,
                                             const char* userParameter, int userParameterLength,
                                             const CLobbyParameterAndQuery* parameters,
                                             const std::vector<std::string>* gameCenterTexts)
{
    auto message = NewMessage(MSG_CREATE);
    static_cast<void>(message->addShortLenString(roomName, TextLength(roomName)));
    static_cast<void>(message->addByte(option1));
    static_cast<void>(message->addByte(option2));
    static_cast<void>(message->addShort(static_cast<std::int16_t>(option3)));
    static_cast<void>(message->addBlob(attributes, attributesLength));
    static_cast<void>(message->addBlob(userParameter, userParameterLength));
    AddParameterBlock(*message, parameters);
    if (gameCenterTexts != nullptr)
    {
        static_cast<void>(message->addByte(static_cast<std::uint8_t>(gameCenterTexts->size())));
        for (const std::string& text : *gameCenterTexts)
        {
            static_cast<void>(
                message->addShortLenString(text.c_str(), static_cast<int>(text.size())));
        }
    }
    Queue(std::move(message));
}

void ConnectionLobby::sendJoinLobbyPackage(std::int32_t roomId, std::uint8_t option,
                                           const char* userParameter, int userParameterLength)
{
    auto message = NewMessage(MSG_JOIN);
    static_cast<void>(message->addInt(roomId));
    static_cast<void>(message->addByte(option));
    static_cast<void>(message->addBlob(userParameter, userParameterLength));
    Queue(std::move(message));
}

void ConnectionLobby::sendLeaveLobbyPackage()
{
    Queue(NewMessage(MSG_LEAVE));
}

void ConnectionLobby::sendKickOutPackage(const char* memberName)
{
    auto message = NewMessage(MSG_KICK);
    static_cast<void>(message->addShortLenString(memberName, TextLength(memberName)));
    Queue(std::move(message));
}

void ConnectionLobby::sendSetGameParameter(const char* data, int length,
                                           const CLobbyParameterAndQuery* parameters)
{
    auto message = NewMessage(MSG_SET_GAME_PARAMETER);
    static_cast<void>(message->addBlob(data, length));
    if (parameters != nullptr)
    {
        const std::vector<std::uint8_t> block = parameters->PackParameter();
        static_cast<void>(message->addQueryString(reinterpret_cast<const char*>(block.data()),
                                                  static_cast<int>(block.size())));
    }
    Queue(std::move(message));
}

void ConnectionLobby::sendSetUserParameter(const char* data, int length)
{
    auto message = NewMessage(MSG_SET_USER_PARAMETER);
    static_cast<void>(message->addBlob(data, length));
    Queue(std::move(message));
}

void ConnectionLobby::sendSetPlayerStatusPackage(std::uint8_t status)
{
    auto message = NewMessage(MSG_SET_STATUS);
    static_cast<void>(message->addByte(status));
    Queue(std::move(message));
}

void ConnectionLobby::sendLunchLobbyGamePackage()
{
    Queue(NewMessage(MSG_LAUNCH));
}

void ConnectionLobby::sendGetLobbyForName(const char* roomName)
{
    auto message = NewMessage(MSG_ROOM_FOR_NAME);
    static_cast<void>(message->addInt(0));
    static_cast<void>(message->addByte(0));
    static_cast<void>(message->addInt(0));
    static_cast<void>(message->addBlob(roomName, TextLength(roomName)));
    Queue(std::move(message));
}

void ConnectionLobby::sendGetLobbyListPackageWithGameParam(
    std::int32_t listKey, std::int32_t start, std::uint8_t count,
    const CLobbyParameterAndQuery* conditions, std::uint8_t option)
{
    auto message = NewMessage(MSG_ROOM_LIST);
    static_cast<void>(message->addInt(listKey));
    static_cast<void>(message->addByte(count));
    static_cast<void>(message->addInt(start));
    AddParameterBlock(*message, conditions);
    static_cast<void>(message->addByte(option));
    Queue(std::move(message));
}
