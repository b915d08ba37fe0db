#include "Orbnet/Connection.h"

#include "Orbnet/DataPacket.h"
#include "Orbnet/OrbnetClock.h"
#include "Orbnet/OrbnetPort.h"
#include "Orbnet/OrbnetSocket.h"

Connection::Connection(const char* host, int port, const OrbnetSettings& settings)
    : m_host(host != nullptr ? host : ""),
      m_hasHost(host != nullptr),
      m_port(port),
      m_settings(settings)
{
    m_socket = OrbnetSocketFactory::GetSocket(host, port, nullptr, settings);
}

Connection::~Connection()
{
    disconnect();
}

std::uint64_t Connection::Now() const
{
    return OrbnetNowMs(m_settings.clock);
}

bool Connection::connect()
{
    if (m_connectState == CONNECT_NONE)
    {
        m_connectState = m_hasHost && m_port != 0 && m_socket != nullptr && m_socket->CreateSocket()
                             ? CONNECT_CONNECTING
                             : CONNECT_FAILED;
        return false;
    }
    if (m_connectState != CONNECT_CONNECTING || m_socket == nullptr)
    {
        return false;
    }
    if (m_socket->ConnectByName(m_host.c_str(), 0))
    {
        m_connected = true;
        sendEstablishConnectionPackage();
        static_cast<void>(receiveDataLen());
        m_lastSendTimeMs = Now();
        m_connectState = CONNECT_CONNECTED;
        return true;
    }
    const int status = m_socket->GetConnectStatus();
    if (status != OrbnetSocket::CONNECT_NOT_STARTED && status != OrbnetSocket::CONNECT_IN_PROGRESS)
    {
        m_connectState = CONNECT_FAILED;
    }
    return false;
}

void Connection::disconnect()
{
    m_connected = false;
    if (m_socket != nullptr)
    {
        m_socket->CloseSocket();
        m_socket.reset();
    }
    // Unlink iteratively so a long queue does not recurse through the owning links.
    while (m_outgoingHead != nullptr)
    {
        m_outgoingHead = m_outgoingHead->takeNextPacket();
    }
    while (m_incomingHead != nullptr)
    {
        m_incomingHead = m_incomingHead->takeNextPacket();
    }
    m_outgoingTail = nullptr;
    m_incomingTail = nullptr;
    m_incomingCount = 0;
    m_headBytesSent = 0;
    m_receiveBuffer.fill(0);
    m_iRecvDataBufLen = 0;
    m_iNeedRecvDataLen = 0;
    m_iRecvStep = 0;
    m_lastSendTimeMs = 0;
}

void Connection::addOutgoingPacket(std::unique_ptr<DataPacket> packet)
{
    if (packet == nullptr || !m_connected)
    {
        return;
    }
    DataPacket* added = packet.get();
    if (m_outgoingHead == nullptr)
    {
        m_outgoingHead = std::move(packet);
        m_outgoingTail = added;
        sendData();
        return;
    }
    m_outgoingTail->setNextPacket(std::move(packet));
    m_outgoingTail = added;
}

bool Connection::addIncomingPacket(std::unique_ptr<DataPacket> packet)
{
    if (packet == nullptr)
    {
        return false;
    }
    if (m_incomingCount >= MAX_INCOMING_PACKETS)
    {
        OB_DEBUG_OUT("Connection: more than %d messages waiting, the server floods; disconnect\n",
                     MAX_INCOMING_PACKETS);
        disconnect();
        return false;
    }
    DataPacket* added = packet.get();
    if (m_incomingHead == nullptr)
    {
        m_incomingHead = std::move(packet);
    }
    else
    {
        m_incomingTail->setNextPacket(std::move(packet));
    }
    m_incomingTail = added;
    ++m_incomingCount;
    return true;
}

std::unique_ptr<DataPacket> Connection::getNextIncomingPacket()
{
    if (m_incomingHead == nullptr)
    {
        return nullptr;
    }
    std::unique_ptr<DataPacket> packet = std::move(m_incomingHead);
    m_incomingHead = packet->takeNextPacket();
    if (m_incomingHead == nullptr)
    {
        m_incomingTail = nullptr;
    }
    --m_incomingCount;
    return packet;
}
