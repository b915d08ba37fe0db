#pragma once

#include "Orbnet/OrbnetSettings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class OrbnetClock;
class OrbnetHostCache;
class OrbnetHttpReply;
class OrbnetSocketObserver;

/// A resolved IPv4 host.
struct OrbnetHostEntry
{
    std::string name;
    std::array<std::uint8_t, 4> address = {};
};

/// One TCP connection that carries an HTTP request as a state machine advanced one step per
/// Run: resolve, connect without blocking, send, receive, frame the reply, deliver its body to
/// the observer. The platform operations are the derived class's. Main thread only.
class OrbnetSocket
{
public:
    /// m_state values.
    enum : int
    {
        STATE_IDLE = 0,
        STATE_RESOLVING = 1,
        STATE_CONNECTING = 2,
        STATE_SENDING = 3,
        STATE_RECEIVING = 4,
        STATE_COMPLETE = 5,
        STATE_FINISHED = 6,
        STATE_ERROR = 7,
        STATE_CANCELLED = 8
    };
    /// Connect status values.
    enum : int
    {
        CONNECT_NOT_STARTED = 0,
        CONNECT_IN_PROGRESS = 1,
        CONNECT_DONE = 2,
        CONNECT_FAILED = 3
    };
    /// At most this many bytes are sent or received in one step.
    static constexpr std::size_t STEP_BYTES = 2048;
    /// Time to resolve a name and to complete a connection, in milliseconds.
    static constexpr std::uint32_t RESOLVE_LIMIT_MS = 9999;
    static constexpr std::uint32_t CONNECT_LIMIT_MS = 30000;

    /// hostName may be null; observer is not owned (null for a socket without HTTP) and must
    /// outlive the socket; settings give the reply limits and the clock.
    OrbnetSocket(const char* hostName, int port, OrbnetSocketObserver* observer,
                 const OrbnetSettings& settings);
    virtual ~OrbnetSocket();
    OrbnetSocket(const OrbnetSocket&) = delete;
    OrbnetSocket& operator=(const OrbnetSocket&) = delete;

    /// Starts a request over: closes an open connection and begins resolving.
    void Start();
    /// One step of the state machine; does nothing once the request has ended.
    void Run();
    /// Ends a request in progress (state 8) and closes the connection.
    void Cancel();
    [[nodiscard]] bool IsInProgress() const;
    [[nodiscard]] bool IsErrorOccurred() const;
    /// The request bytes sent so far in percent (0-100).
    [[nodiscard]] int GetSendPercentage() const;
    /// Ends the request in the error state without touching the network.
    void Refuse();
    [[nodiscard]] int GetState() const { return m_state; }
    /// The status code of the HTTP reply being received or delivered; 0 before its header has
    /// come.
    [[nodiscard]] int GetReplyStatusCode() const;
    /// The CONNECT_ value of the connection under way.
    [[nodiscard]] int GetConnectStatus() const { return m_connectStatus; }

    // ---- Platform operations ----

    /// Resolves name through the host cache; false while it has not resolved (with look-ups on a
    /// thread, until that thread has cached the host).
    [[nodiscard]] virtual bool GetHostByName(const char* name, OrbnetHostEntry& entry) = 0;
    /// Opens an IPv4 stream socket; false (state 7) on failure.
    [[nodiscard]] virtual bool CreateSocket() = 0;
    [[nodiscard]] virtual int GetLastError() const = 0;
    /// Non-blocking connect to the resolved host; true on the call that completes it.
    [[nodiscard]] virtual bool Connect() = 0;
    /// The same after resolving name (port 0: the socket's port).
    [[nodiscard]] virtual bool ConnectByName(const char* name, int port) = 0;
    /// The same to a dotted IPv4 address, without a time limit.
    [[nodiscard]] virtual bool ConnectTo(const char* address, int port) = 0;
    /// Closes an open descriptor.
    virtual void CloseSocket() = 0;
    /// A zero-time poll: forWrite false for reading, true for writing; -1 without a socket.
    [[nodiscard]] virtual int Select(bool forWrite) = 0;
    /// One send or receive; the count moved, 0 when the peer closed (receive), -1 on error.
    [[nodiscard]] virtual long Send(const char* data, std::size_t count) = 0;
    [[nodiscard]] virtual long Recv(char* buffer, std::size_t size) = 0;

    // ---- Datagrams, servers and addresses ----

    /// Open an IPv4 stream, UDP or ICMP socket (types 1, 2, 2); false on failure. The ICMP
    /// socket is a kernel ping socket where the group range allows it, else a raw one (root).
    [[nodiscard]] virtual bool CreateTcpSocket() = 0;
    [[nodiscard]] virtual bool CreateUdpSocket() = 0;
    [[nodiscard]] virtual bool CreateIcmpSocket() = 0;
    /// One datagram to a dotted IPv4 address; the count sent or -1.
    [[nodiscard]] virtual long SendTo(const char* data, std::size_t count, const char* address,
                                      int port) = 0;
    /// One datagram; the count received or -1.
    [[nodiscard]] virtual long RecvFrom(char* buffer, std::size_t size) = 0;
    /// The same, with the sender's dotted address and port.
    [[nodiscard]] virtual long RecvFromUnkownIP(char* buffer, std::size_t size,
                                                std::string& address, int& port) = 0;
    /// Binds to address (null: loopback only) and port, trying the ports above it while they are
    /// taken; the port bound, or -1 once the port range is exhausted.
    [[nodiscard]] virtual int Bind(const char* address, int port) = 0;
    [[nodiscard]] virtual bool Listen(int backlog) = 0;
    /// An accepted connection as a socket of its own (no host, no observer), or null.
    [[nodiscard]] virtual std::unique_ptr<OrbnetSocket> Accept() = 0;
    /// The local port of the socket, or -1.
    [[nodiscard]] virtual int GetSocketPort() const = 0;
    /// The dotted address of the last IPv4 interface that is up and not 127.0.0.1; false when
    /// there is none or the list cannot be read.
    [[nodiscard]] virtual bool GetLocalIP(std::string& address) const = 0;
    /// This machine's host name; false when unknown.
    [[nodiscard]] virtual bool GetHostName(std::string& name) const = 0;

    [[nodiscard]] int GetSocketType() const { return m_socketType; }
    /// Whether the ICMP socket is raw: its datagrams arrive with their IP header and it keeps the
    /// identifier it sends; a ping socket gets bare ICMP and the kernel's identifier.
    [[nodiscard]] bool IsRawIcmp() const { return m_rawIcmp; }
    [[nodiscard]] const std::string& GetAcceptIP() const { return m_acceptAddress; }
    [[nodiscard]] int GetAcceptPort() const { return m_acceptPort; }

protected:
    void RunResolve();
    void RunConnect();
    void RunSend();
    void RunReceive();
    void Deliver();
    void Fail(const char* what);

    int m_state = STATE_IDLE;
    int m_descriptor = -1;
    bool m_hasHost = false;
    OrbnetHostEntry m_host;
    int m_port = 0;
    std::string m_hostName;
    bool m_hasHostName = false;
    OrbnetSocketObserver* m_observer = nullptr;
    std::array<char, STEP_BYTES> m_receiveBuffer = {};
    /// 1 stream, 2 datagram.
    int m_socketType = 0;
    bool m_rawIcmp = false;
    std::string m_acceptAddress;
    int m_acceptPort = 0;
    std::unique_ptr<OrbnetHttpReply> m_reply;
    std::size_t m_bytesSent = 0;
    int m_sendPercentage = 0;
    int m_connectStatus = CONNECT_NOT_STARTED;
    /// The status code of the reply last delivered.
    int m_deliveredStatusCode = 0;
    std::uint64_t m_connectStartMs = 0;
    std::uint64_t m_resolveStartMs = 0;
    bool m_resolveStarted = false;
    const OrbnetClock* m_clock = nullptr;
    OrbnetHostCache* m_hostCache = nullptr;
    bool m_resolveOnThread = false;
};

/// Makes the platform's socket.
class OrbnetSocketFactory
{
public:
    /// A socket for hostName and port; observer not owned. Never null.
    [[nodiscard]] static std::unique_ptr<OrbnetSocket> GetSocket(const char* hostName, int port,
                                                                 OrbnetSocketObserver* observer,
                                                                 const OrbnetSettings& settings);
};
