#pragma once

#include "Netlink/allocHooks.h"

#include <cstdint>
#include <netinet/in.h>

/// One socket of the library, always non-blocking. Results are 0 or a count on success and
/// negative on failure unless said otherwise. No lock: the owner serialises its use.
class CSocketAbstract : public CNetAllocated
{
public:
    /// Option bits of SetSocketOptions and the Open operations.
    static constexpr unsigned OPTION_BROADCAST = 1;
    static constexpr unsigned OPTION_REUSE_ADDRESS = 2;

    CSocketAbstract() = default;
    virtual ~CSocketAbstract() = default;
    CSocketAbstract(const CSocketAbstract&) = delete;
    CSocketAbstract& operator=(const CSocketAbstract&) = delete;

    virtual int SetSocketOptions(unsigned bits) = 0;
    /// The C library's last error number.
    [[nodiscard]] virtual int GetSocketError() = 0;
    /// The last error was a would-block condition.
    [[nodiscard]] virtual bool WouldBlock() = 0;
    [[nodiscard]] virtual bool IsConnected() = 0;
    virtual int OpenUDP(std::uint16_t port, unsigned bits) = 0;
    virtual int OpenTCP(std::uint16_t port, unsigned bits) = 0;
    virtual int Close() = 0;
    virtual int Send(const void* data, int length) = 0;
    virtual int SendTo(const in_addr& address, std::uint16_t port, const void* data,
                       int length) = 0;
    virtual int Receive(char* buffer, int size) = 0;
    virtual int ReceiveFrom(in_addr& address, std::uint16_t& port, char* buffer, int size) = 0;
    /// 0 connected or would block, 1 in progress, -1 failed (the socket is then closed).
    virtual int Connect(const in_addr& address, std::uint16_t port) = 0;
    virtual int Listen() = 0;
    /// The accepted descriptor, 0 when none is waiting, negative on failure.
    virtual int Accept(in_addr& address, std::uint16_t& port) = 0;
    [[nodiscard]] virtual std::uint16_t GetLocalPort() = 0;
    /// Network byte order.
    [[nodiscard]] virtual std::uint32_t GetLocalAddress() = 0;
    [[nodiscard]] virtual std::uint16_t GetPeerPort() = 0;
    /// Network byte order.
    [[nodiscard]] virtual std::uint32_t GetPeerAddress() = 0;
    /// Takes over an open descriptor (an accepted connection) and applies the options.
    virtual int Assign(int descriptor, unsigned bits);

    [[nodiscard]] bool IsOpen() const { return m_open; }
    /// The open socket's descriptor; -1 when closed.
    [[nodiscard]] int GetDescriptor() const { return m_open ? m_socket : -1; }
    [[nodiscard]] bool IsListening() const { return m_listening; }

protected:
    int m_socket = -1;
    bool m_open = false;
    bool m_created = true;
    bool m_listening = false;
};
