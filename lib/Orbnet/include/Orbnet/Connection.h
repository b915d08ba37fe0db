#pragma once

#include "Orbnet/OrbnetSettings.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class DataPacket;
class OrbnetSocket;

/// A TCP connection to a message server: a non-blocking connect stepped once a frame, an
/// outgoing and an incoming queue of packets, and the receive state of the message being read.
/// The framing is the derived class's. Game thread only.
class Connection
{
public:
    /// connect state values.
    enum : int
    {
        CONNECT_NONE = 0,
        CONNECT_CONNECTING = 1,
        CONNECT_CONNECTED = 2,
        CONNECT_FAILED = 3
    };
    /// Received messages waiting for dispatch, at most; a server sending more is cut off.
    static constexpr int MAX_INCOMING_PACKETS = 64;

    /// host may be null (connect then fails); settings give the clock and must outlive this.
    Connection(const char* host, int port, const OrbnetSettings& settings);
    virtual ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    /// Sends what the outgoing queue holds, as far as the socket takes it.
    virtual void sendData() = 0;
    /// At most one socket read towards the next message; a complete one joins the incoming queue.
    /// Whether bytes were read.
    virtual bool receiveDataLen() = 0;
    virtual void sendEstablishConnectionPackage() = 0;
    virtual void sendFinishConnectionPackage() = 0;

    /// One step of connecting; true only on the call that completes the connection.
    [[nodiscard]] bool connect();
    [[nodiscard]] bool isConnected() const { return m_connected; }
    [[nodiscard]] bool hasSocket() const { return m_socket != nullptr; }
    [[nodiscard]] int getConnectState() const { return m_connectState; }
    void resetConnectState() { m_connectState = CONNECT_NONE; }
    /// Closes the socket and drops both queues and the receive state.
    void disconnect();
    /// Queues a packet to send (sent at once when the queue was empty); dropped when not
    /// connected or null.
    void addOutgoingPacket(std::unique_ptr<DataPacket> packet);
    /// The oldest received packet, now the caller's; null when none.
    [[nodiscard]] std::unique_ptr<DataPacket> getNextIncomingPacket();
    /// Queues a received packet; false (the connection closed, one log line) once the queue is
    /// full.
    [[nodiscard]] bool addIncomingPacket(std::unique_ptr<DataPacket> packet);
    [[nodiscard]] int getIncomingCount() const { return m_incomingCount; }
    [[nodiscard]] bool hasOutgoing() const { return m_outgoingHead != nullptr; }
    void setName(const char* name) { m_name = name != nullptr ? name : ""; }
    [[nodiscard]] std::uint64_t getLastSendTime() const { return m_lastSendTimeMs; }

protected:
    [[nodiscard]] std::uint64_t Now() const;

    int m_connectState = CONNECT_NONE;
    bool m_connected = false;
    std::unique_ptr<OrbnetSocket> m_socket;
    std::string m_host;
    bool m_hasHost = false;
    int m_port = 0;
    const OrbnetSettings& m_settings;
    std::unique_ptr<DataPacket> m_outgoingHead;
    DataPacket* m_outgoingTail = nullptr;
    /// Bytes of the head packet already sent (a partial send keeps the rest).
    int m_headBytesSent = 0;
    std::unique_ptr<DataPacket> m_incomingHead;
    DataPacket* m_incomingTail = nullptr;
    int m_incomingCount = 0;
    std::uint64_t m_lastSendTimeMs = 0;
    std::string m_name;
    std::array<std::uint8_t, 4097> m_receiveBuffer = {};
    int m_iRecvDataBufLen = 0;
    int m_iNeedRecvDataLen = 0;
    int m_iRecvStep = 0;
};
