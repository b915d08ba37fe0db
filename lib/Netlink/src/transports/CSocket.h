#pragma once

#include "transports/CSocketAbstract.h"

#include <atomic>

/// A non-blocking IPv4 BSD socket.
class CSocket : public CSocketAbstract
{
public:
    CSocket() = default;
    ~CSocket() override;

    int SetSocketOptions(unsigned bits) override;
    [[nodiscard]] int GetSocketError() override;
    [[nodiscard]] bool WouldBlock() override;
    [[nodiscard]] bool IsConnected() override;
    /// Binds a datagram socket to any address and port, then applies the options.
    int OpenUDP(std::uint16_t port, unsigned bits) override;
    /// Applies the options to a stream socket, then binds it to any address and port.
    int OpenTCP(std::uint16_t port, unsigned bits) override;
    int Close() override;
    /// send of a connected socket; -1 when not open or not connected.
    int Send(const void* data, int length) override;
    int SendTo(const in_addr& address, std::uint16_t port, const void* data, int length) override;
    /// recv of a connected socket; 0 when it would block. A stream the peer closed (recv of 0
    /// bytes) or that failed sets HasEnded.
    int Receive(char* buffer, int size) override;
    /// One datagram that has already arrived; 0 when none.
    int ReceiveFrom(in_addr& address, std::uint16_t& port, char* buffer, int size) override;
    int Connect(const in_addr& address, std::uint16_t port) override;
    /// listen with a backlog of 10, once.
    int Listen() override;
    int Accept(in_addr& address, std::uint16_t& port) override;
    [[nodiscard]] std::uint16_t GetLocalPort() override;
    /// The first interface address that is not loopback, any or broadcast; else the last one
    /// seen, or 0.
    [[nodiscard]] std::uint32_t GetLocalAddress() override;
    [[nodiscard]] std::uint16_t GetPeerPort() override;
    [[nodiscard]] std::uint32_t GetPeerAddress() override;

    /// The socket is readable now.
    [[nodiscard]] bool DataAvailable();
    /// A stream socket whose peer closed it or that failed: nothing more will come. Set by the
    /// thread that receives, read by any.
    [[nodiscard]] bool HasEnded() const { return m_ended; }
    /// Ends a stream whose bytes can no longer be trusted: both directions are shut down and
    /// HasEnded is set; the descriptor stays until Close. The thread that receives.
    void End();

private:
    /// A new IPv4 socket of type; -1 (logged as what) on failure.
    int Create(int type, const char* what);
    /// Binds to any address and port; closes the socket and returns -1 on failure.
    int BindAny(std::uint16_t port, const char* what);
    /// Non-blocking mode and the option bits; closes the socket on failure.
    int Configure(unsigned bits);
    int MakeNonBlocking();
    void LogError(const char* operation);

    std::atomic<bool> m_ended{false};
};

/// Reads a dotted IPv4 address (never a host name: no lookup is made) into networkAddress,
/// network byte order; false when text is not one.
[[nodiscard]] bool ParseIpv4Address(const char* text, std::uint32_t& networkAddress);
