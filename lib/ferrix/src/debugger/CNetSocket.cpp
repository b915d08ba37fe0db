// The debugger's own stream transport. Nothing waits: reads take what has arrived, and writes
// queue what the peer has not taken, up to a bound past which the peer is given up.
#include "CNetSocket.h"

#include "ferrix/os/Printer.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ferrix::debugger
{
namespace
{

bool wouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

}  // namespace

CNetSocket::~CNetSocket()
{
    if (m_socket >= 0)
    {
        ::close(m_socket);
    }
}

void CNetSocket::setNonBlock()
{
    (void)::fcntl(m_socket, F_SETFL, ::fcntl(m_socket, F_GETFL, 0) | O_NONBLOCK);
}

core::s32 CNetSocket::readAvailable(void* buffer, core::u32 size)
{
    auto* bytes = static_cast<core::u8*>(buffer);
    core::u32 total = 0;
    while (total < size)
    {
        const ssize_t got = ::recv(m_socket, bytes + total, size - total, 0);
        if (got > 0)
        {
            total += static_cast<core::u32>(got);
            continue;
        }
        if (got == 0)
        {
            return -1;
        }
        if (errno == EINTR)
        {
            continue;
        }
        if (!wouldBlock(errno))
        {
            m_error = errno;
            os::Printer::logf(ELL_ERROR, "CNetSocket::read() error in recv, error code = %d",
                              m_error);
            return -1;
        }
        break;
    }
    return static_cast<core::s32>(total);
}

bool CNetSocket::write(const void* data, core::u32 size)
{
    if (!flush())
    {
        return false;
    }
    if (size > MAX_QUEUED_BYTES - getQueuedBytes())
    {
        // The peer stopped reading: the stream is given up, not left half-written.
        m_error = ENOBUFS;
        return false;
    }
    const auto* bytes = static_cast<const core::u8*>(data);
    m_queued.insert(m_queued.end(), bytes, bytes + size);
    return flush();
}

bool CNetSocket::flush()
{
    while (m_error == 0 && m_sent < m_queued.size())
    {
        const ssize_t sent =
            ::send(m_socket, m_queued.data() + m_sent, m_queued.size() - m_sent, MSG_NOSIGNAL);
        if (sent > 0)
        {
            m_sent += static_cast<std::size_t>(sent);
            continue;
        }
        if (sent < 0 && wouldBlock(errno))
        {
            break;
        }
        m_error = sent < 0 ? errno : EPIPE;
    }
    // What was taken is forgotten once it is the larger part, so the queue never grows by
    // copying for ever.
    if (m_sent == m_queued.size() || m_sent > m_queued.size() / 2)
    {
        m_queued.erase(m_queued.begin(), m_queued.begin() + static_cast<std::ptrdiff_t>(m_sent));
        m_sent = 0;
    }
    return m_error == 0;
}

}  // namespace ferrix::debugger
