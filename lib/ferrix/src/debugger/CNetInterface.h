#pragma once

#include "ferrix/core/engineString.h"
#include "ferrix/core/types.h"

#include <memory>

namespace ferrix::debugger
{

class CNetSocket;

/// A listening TCP socket or a multicast receiving UDP socket of the debugger, bound to one
/// local IPv4 address. Failures print their cause and leave the interface without a socket.
/// Main thread only.
class CNetInterface
{
public:
    CNetInterface() = default;
    ~CNetInterface();
    CNetInterface(const CNetInterface&) = delete;
    CNetInterface& operator=(const CNetInterface&) = delete;

    /// Listens (non-blocking, backlog 128) on address:port; false when the port is taken or
    /// the address is not a local dotted IPv4 address (getLastError tells which).
    [[nodiscard]] bool listen(const char* address, core::s32 port);
    /// The errno of the last failing listen: EINVAL for an address that is no dotted IPv4
    /// address, EADDRNOTAVAIL for one that is not this machine's, EADDRINUSE for a taken port.
    int getLastError() const { return m_lastError; }
    /// The next waiting client, owned by the caller; null when nobody waits.
    std::unique_ptr<CNetSocket> accept();
    /// Receives datagrams sent to group:port on the interface of the local address
    /// (non-blocking), sharing the port with other games on the machine; false on failure,
    /// logged only when the previous set-up worked.
    [[nodiscard]] bool setupReceiveMulticast(const char* group, core::s32 port,
                                             const char* address);
    /// One waiting datagram into buffer; its sender's dotted address into sender (16 bytes).
    /// 0 without a socket, negative when nothing waits.
    core::s32 receiveMulticast(char* buffer, core::u32 size, char* sender);
    /// Sends one datagram from the interface's local address to host (dotted IPv4):port;
    /// true when bytes went out.
    bool sendDatagram(const char* host, core::s32 port, const void* data, core::u32 size);
    bool isValid() const { return m_socket >= 0; }
    void close();
    /// The port given to listen or setupReceiveMulticast.
    core::s32 getPort() const { return m_port; }
    /// The local address given to listen or setupReceiveMulticast.
    const char* getAddress() const { return m_address.c_str(); }
    /// The machine's host name into buffer (size bytes, terminator included).
    static bool getHostName(char* buffer, core::u32 size);

private:
    /// Closes the socket and logs what failed, unless the last set-up failed too; false.
    bool failSetup(const char* what);

    core::stringc m_group;
    core::stringc m_address;
    core::s32 m_port = 0;
    core::s32 m_socket = -1;
    int m_lastError = 0;
    bool m_setupFailing = false;
};

}  // namespace ferrix::debugger
