#pragma once

#include "OrbnetHostLookup.h"

#include "Orbnet/OrbnetSocket.h"

#include <memory>
#include <sys/select.h>

/// The socket over POSIX: a non-blocking connect watched with zero-time select, then blocking
/// sends and receives that are only made after select reports the descriptor ready.
class CIPhoneSocket : public OrbnetSocket
{
public:
    using OrbnetSocket::OrbnetSocket;
    ~CIPhoneSocket() override;

    [[nodiscard]] bool GetHostByName(const char* name, OrbnetHostEntry& entry) override;
    [[nodiscard]] bool CreateSocket() override;
    [[nodiscard]] int GetLastError() const override;
    [[nodiscard]] bool Connect() override;
    [[nodiscard]] bool ConnectByName(const char* name, int port) override;
    [[nodiscard]] bool ConnectTo(const char* address, int port) override;
    void CloseSocket() override;
    [[nodiscard]] int Select(bool forWrite) override;
    [[nodiscard]] long Send(const char* data, std::size_t count) override;
    [[nodiscard]] long Recv(char* buffer, std::size_t size) override;
    [[nodiscard]] bool CreateTcpSocket() override;
    [[nodiscard]] bool CreateUdpSocket() override;
    [[nodiscard]] bool CreateIcmpSocket() override;
    [[nodiscard]] long SendTo(const char* data, std::size_t count, const char* address,
                              int port) override;
    [[nodiscard]] long RecvFrom(char* buffer, std::size_t size) override;
    [[nodiscard]] long RecvFromUnkownIP(char* buffer, std::size_t size, std::string& address,
                                        int& port) override;
    [[nodiscard]] int Bind(const char* address, int port) override;
    [[nodiscard]] bool Listen(int backlog) override;
    [[nodiscard]] std::unique_ptr<OrbnetSocket> Accept() override;
    [[nodiscard]] int GetSocketPort() const override;
    [[nodiscard]] bool GetLocalIP(std::string& address) const override;
    [[nodiscard]] bool GetHostName(std::string& name) const override;

private:
    /// The connect-status machine shared by the three connects; limited says whether the
    /// connect time limit applies.
    bool StepConnect(const std::array<std::uint8_t, 4>& address, int port, bool limited);
    bool SetNonBlocking(bool on);
    void FailConnect();
    /// Opens a socket of the kind; type is the socket type it stands for.
    bool Open(int kind, int protocol, int type);

    /// The look-up thread of this socket's host, when names resolve on threads.
    std::unique_ptr<OrbnetHostLookup> m_lookup;
    fd_set m_set = {};
    int m_errorNumber = 0;
};
