// The request state machine. Each step returns at once: a step waits only through zero-time
// polls, moves at most STEP_BYTES, and the reply's framing and bounds are the reply parser's.
#include "Orbnet/OrbnetSocket.h"

#include "OrbnetHttpReply.h"

#include "Orbnet/OrbnetClock.h"
#include "Orbnet/OrbnetHostCache.h"
#include "Orbnet/OrbnetPort.h"
#include "Orbnet/OrbnetSocketObserver.h"

#include <algorithm>

OrbnetSocket::OrbnetSocket(const char* hostName, int port, OrbnetSocketObserver* observer,
                           const OrbnetSettings& settings)
    : m_port(port),
      m_hostName(hostName != nullptr ? hostName : ""),
      m_hasHostName(hostName != nullptr),
      m_observer(observer),
      m_reply(std::make_unique<OrbnetHttpReply>(settings.limits)),
      m_clock(settings.clock),
      m_hostCache(settings.hostCache != nullptr ? settings.hostCache : &OrbnetHostCache::Shared()),
      m_resolveOnThread(settings.resolveOnThread)
{
}

OrbnetSocket::~OrbnetSocket() = default;

void OrbnetSocket::Start()
{
    CloseSocket();
    m_receiveBuffer.fill(0);
    m_reply->Reset();
    m_state = STATE_RESOLVING;
    m_hasHost = false;
    m_resolveStarted = false;
    m_connectStatus = CONNECT_NOT_STARTED;
    m_bytesSent = 0;
    m_sendPercentage = 0;
}

void OrbnetSocket::Run()
{
    switch (m_state)
    {
        case STATE_RESOLVING:
            RunResolve();
            break;
        case STATE_CONNECTING:
            RunConnect();
            break;
        case STATE_SENDING:
            RunSend();
            break;
        case STATE_RECEIVING:
            RunReceive();
            break;
        case STATE_COMPLETE:
            Deliver();
            break;
        default:
            break;
    }
}

void OrbnetSocket::Cancel()
{
    if (m_state != STATE_IDLE && m_state != STATE_FINISHED && m_state != STATE_ERROR)
    {
        m_state = STATE_CANCELLED;
        m_connectStatus = CONNECT_NOT_STARTED;
        CloseSocket();
    }
}

bool OrbnetSocket::IsInProgress() const
{
    return m_state != STATE_IDLE && m_state != STATE_FINISHED && m_state != STATE_ERROR &&
           m_state != STATE_CANCELLED;
}

bool OrbnetSocket::IsErrorOccurred() const
{
    return m_state == STATE_ERROR;
}

int OrbnetSocket::GetSendPercentage() const
{
    return std::clamp(m_sendPercentage, 0, 100);
}

void OrbnetSocket::Refuse()
{
    CloseSocket();
    m_state = STATE_ERROR;
}

void OrbnetSocket::Fail(const char* what)
{
    OB_DEBUG_OUT("[OrbnetSocket] %s (host %s, error %d) \n", what, m_hostName.c_str(),
                 GetLastError());
    CloseSocket();
    m_state = STATE_ERROR;
    m_connectStatus = CONNECT_NOT_STARTED;
}

void OrbnetSocket::RunResolve()
{
    const std::uint64_t now = OrbnetNowMs(m_clock);
    if (!m_resolveStarted)
    {
        m_resolveStarted = true;
        m_resolveStartMs = now;
    }
    if (!m_hasHost)
    {
        m_hasHost = m_hasHostName && GetHostByName(m_hostName.c_str(), m_host);
    }
    if (!m_hasHost)
    {
        if (OrbnetElapsedMs(m_resolveStartMs, now) > RESOLVE_LIMIT_MS)
        {
            Fail("host name does not resolve");
        }
        return;
    }
    if (CreateSocket())
    {
        m_state = STATE_CONNECTING;
    }
}

void OrbnetSocket::RunConnect()
{
    if (Connect())
    {
        m_bytesSent = 0;
        m_sendPercentage = 0;
        m_connectStatus = CONNECT_NOT_STARTED;
        m_state = STATE_SENDING;
        return;
    }
    if (m_connectStatus != CONNECT_IN_PROGRESS && m_state != STATE_ERROR)
    {
        Fail("connect failed");
    }
}

void OrbnetSocket::RunSend()
{
    const int ready = Select(true);
    if (ready < 0)
    {
        Fail("select for sending failed");
        return;
    }
    if (ready == 0 || m_observer == nullptr)
    {
        return;
    }
    const std::size_t total = m_observer->GetRequestLength();
    const std::size_t count = std::min(total - std::min(m_bytesSent, total), STEP_BYTES);
    const long sent = count > 0 ? Send(m_observer->GetRequestData() + m_bytesSent, count) : 0;
    if (sent < 0)
    {
        Fail("send failed");
        return;
    }
    m_bytesSent += static_cast<std::size_t>(sent);
    if (total > 0)
    {
        m_sendPercentage = static_cast<int>(m_bytesSent * 100 / total);
    }
    if (m_bytesSent >= total)
    {
        m_reply->Reset();
        m_state = STATE_RECEIVING;
    }
}

void OrbnetSocket::RunReceive()
{
    if (Select(false) <= 0)
    {
        return;
    }
    const long received = Recv(m_receiveBuffer.data(), m_receiveBuffer.size());
    ReplyStatus status = ReplyStatus::NEED_MORE;
    if (received < 0)
    {
        Fail("receive failed");
        if (m_observer != nullptr)
        {
            m_observer->SetResponseLen(0);
        }
        return;
    }
    status = received == 0
                 ? m_reply->Finish()
                 : m_reply->Append(m_receiveBuffer.data(), static_cast<std::size_t>(received));
    if (status == ReplyStatus::FAILED)
    {
        Fail(m_reply->Failure());
        return;
    }
    if (m_observer != nullptr)
    {
        m_observer->SetResponseLen(m_reply->Body().size());
    }
    if (status == ReplyStatus::COMPLETE)
    {
        m_state = STATE_COMPLETE;
        if (received == 0)
        {
            Deliver();
        }
    }
}

void OrbnetSocket::Deliver()
{
    CloseSocket();
    if (m_observer != nullptr)
    {
        m_observer->SetResponseData(m_reply->Body().data(), m_reply->Body().size());
    }
    m_deliveredStatusCode = m_reply->StatusCode();
    m_reply->Reset();
    m_state = STATE_FINISHED;
}

int OrbnetSocket::GetReplyStatusCode() const
{
    return m_state == STATE_FINISHED ? m_deliveredStatusCode : m_reply->StatusCode();
}
