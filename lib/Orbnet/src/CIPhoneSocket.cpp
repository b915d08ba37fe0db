#include "CIPhoneSocket.h"

#include "OrbnetHostLookup.h"

#include "Orbnet/OrbnetClock.h"
#include "Orbnet/OrbnetHostCache.h"
#include "Orbnet/OrbnetPort.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

CIPhoneSocket::~CIPhoneSocket()
{
    CloseSocket();
}

bool CIPhoneSocket::GetHostByName(const char* name, OrbnetHostEntry& entry)
{
    if (!m_resolveOnThread)
    {
        return m_hostCache->Resolve(name, entry);
    }
    if (name == nullptr)
    {
        return false;
    }
    if (m_lookup != nullptr)
    {
        // One look-up per socket: a name that failed is not asked again, so the resolve limit
        // ends the connect.
        return m_lookup->GetAnswer(entry);
    }
    if (m_hostCache->Find(name, entry))
    {
        return true;
    }
    m_lookup = std::make_unique<OrbnetHostLookup>(*m_hostCache, name);
    return false;
}

bool CIPhoneSocket::CreateSocket()
{
    if (!Open(SOCK_STREAM, 0, 1))
    {
        m_state = STATE_ERROR;
        return false;
    }
    return true;
}

int CIPhoneSocket::GetLastError() const
{
    return m_errorNumber;
}

bool CIPhoneSocket::SetNonBlocking(bool on)
{
    const int flags = fcntl(m_descriptor, F_GETFL, 0);
    if (flags < 0 ||
        fcntl(m_descriptor, F_SETFL, on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK)) < 0)
    {
        m_errorNumber = errno;
        OB_DEBUG_OUT("[OrbnetSocket] cannot change blocking mode, error %d \n", m_errorNumber);
        CloseSocket();
        m_state = STATE_ERROR;
        return false;
    }
    return true;
}

void CIPhoneSocket::FailConnect()
{
    CloseSocket();
    m_state = STATE_ERROR;
    m_connectStatus = CONNECT_FAILED;
}

bool CIPhoneSocket::StepConnect(const std::array<std::uint8_t, 4>& address, int port, bool limited)
{
    if (m_connectStatus == CONNECT_NOT_STARTED)
    {
        if (m_descriptor < 0 && !CreateSocket())
        {
            m_connectStatus = CONNECT_FAILED;
            return false;
        }
        sockaddr_in target = {};
        target.sin_family = AF_INET;
        target.sin_port = htons(static_cast<std::uint16_t>(port));
        std::memcpy(&target.sin_addr, address.data(), address.size());
        if (!SetNonBlocking(true))
        {
            m_connectStatus = CONNECT_FAILED;
            return false;
        }
        if (connect(m_descriptor, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) !=
                0 &&
            errno != EINPROGRESS)
        {
            m_errorNumber = errno;
            OB_DEBUG_OUT("[OrbnetSocket] connect error %d \n", m_errorNumber);
            FailConnect();
            return false;
        }
        m_connectStatus = CONNECT_IN_PROGRESS;
        m_connectStartMs = OrbnetNowMs(m_clock);
        return false;
    }
    if (m_connectStatus != CONNECT_IN_PROGRESS)
    {
        return false;
    }
    const int ready = Select(true);
    if (ready == 0)
    {
        if (limited && OrbnetElapsedMs(m_connectStartMs, OrbnetNowMs(m_clock)) > CONNECT_LIMIT_MS)
        {
            OB_DEBUG_OUT("[OrbnetSocket] connect timed out \n");
            FailConnect();
        }
        return false;
    }
    int error = 0;
    socklen_t length = sizeof(error);
    if (ready < 0 || getsockopt(m_descriptor, SOL_SOCKET, SO_ERROR, &error, &length) != 0 ||
        error != 0)
    {
        m_errorNumber = error;
        FailConnect();
        return false;
    }
    // Blocking from here on; every read and write follows a zero-time select.
    if (!SetNonBlocking(false))
    {
        m_connectStatus = CONNECT_FAILED;
        return false;
    }
    m_connectStatus = CONNECT_DONE;
    return true;
}

bool CIPhoneSocket::Connect()
{
    return StepConnect(m_host.address, m_port, true);
}

bool CIPhoneSocket::ConnectByName(const char* name, int port)
{
    const std::uint64_t now = OrbnetNowMs(m_clock);
    if (m_connectStatus == CONNECT_NOT_STARTED && !m_hasHost)
    {
        if (!m_resolveStarted)
        {
            m_resolveStarted = true;
            m_resolveStartMs = now;
        }
        m_hasHost = GetHostByName(name, m_host);
        if (!m_hasHost)
        {
            if (OrbnetElapsedMs(m_resolveStartMs, now) > RESOLVE_LIMIT_MS)
            {
                FailConnect();
            }
            return false;
        }
    }
    return StepConnect(m_host.address, port != 0 ? port : m_port, true);
}

bool CIPhoneSocket::ConnectTo(const char* address, int port)
{
    std::array<std::uint8_t, 4> numeric = {};
    if (address == nullptr || inet_pton(AF_INET, address, numeric.data()) != 1)
    {
        FailConnect();
        return false;
    }
    return StepConnect(numeric, port, false);
}

void CIPhoneSocket::CloseSocket()
{
    if (m_descriptor >= 0)
    {
        close(m_descriptor);
        m_descriptor = -1;
    }
}

int CIPhoneSocket::Select(bool forWrite)
{
    if (m_descriptor < 0 || m_descriptor >= FD_SETSIZE)
    {
        return -1;
    }
    FD_ZERO(&m_set);
    FD_SET(m_descriptor, &m_set);
    timeval zero = {};
    const int result = select(m_descriptor + 1, forWrite ? nullptr : &m_set,
                              forWrite ? &m_set : nullptr, nullptr, &zero);
    if (result < 0)
    {
        m_errorNumber = errno;
    }
    return result;
}

long CIPhoneSocket::Send(const char* data, std::size_t count)
{
    // Request bytes may carry a password: only their count reaches the log.
    const ssize_t sent = send(m_descriptor, data, count, MSG_NOSIGNAL);
    if (sent < 0)
    {
        m_errorNumber = errno;
        return -1;
    }
    return static_cast<long>(sent);
}

long CIPhoneSocket::Recv(char* buffer, std::size_t size)
{
    const ssize_t received = recv(m_descriptor, buffer, size, 0);
    if (received < 0)
    {
        m_errorNumber = errno;
        return -1;
    }
    return static_cast<long>(received);
}

std::unique_ptr<OrbnetSocket> OrbnetSocketFactory::GetSocket(const char* hostName, int port,
                                                             OrbnetSocketObserver* observer,
                                                             const OrbnetSettings& settings)
{
    return std::make_unique<CIPhoneSocket>(hostName, port, observer, settings);
}
