// The debugger's own stream transport. Time-outs count real time from the start of a call, so
// a stopped game clock can never make a send or a read wait for ever.
#include "CNetSocket.h"

#include "ferrix/os/Printer.h"
#include "ferrix/os/Timer.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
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

/// Milliseconds left of timeoutSeconds since startMs; 0 when it has passed.
int remainingMs(core::u32 startMs, core::f32 timeoutSeconds)
{
    const core::u32 elapsedMs = os::Timer::getRealTime() - startMs;
    const core::f32 limitMs = timeoutSeconds * 1000.0f;
    return static_cast<core::f32>(elapsedMs) < limitMs
               ? static_cast<int>(limitMs - static_cast<core::f32>(elapsedMs))
               : 0;
}

/// The longest one message may take to send, however steadily the peer reads.
constexpr core::f32 WHOLE_MESSAGE_S = 10.0f;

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

core::u32 CNetSocket::write(const void* data, core::u32 size, core::f32 timeoutSeconds)
{
    const auto* bytes = static_cast<const core::u8*>(data);
    // The stall deadline counts from the last bytes the peer took, so a client that keeps reading
    // a large frame on a slow or busy machine is served; one that only trickles is given up once
    // the whole message has taken WHOLE_MESSAGE_S.
    const core::u32 startMs = os::Timer::getRealTime();
    core::u32 progressMs = startMs;
    core::u32 total = 0;
    // A failed stream sends nothing more: each later message would wait out its own deadline.
    while (m_error == 0 && total < size)
    {
        const ssize_t sent = ::send(m_socket, bytes + total, size - total, MSG_NOSIGNAL);
        if (sent > 0)
        {
            total += static_cast<core::u32>(sent);
            progressMs = os::Timer::getRealTime();
            continue;
        }
        if (sent < 0 && !wouldBlock(errno))
        {
            m_error = errno;
            break;
        }
        const int leftMs = std::min(remainingMs(progressMs, timeoutSeconds),
                                    remainingMs(startMs, WHOLE_MESSAGE_S));
        if (leftMs == 0)
        {
            // The peer stopped reading: the stream is given up, not left half-written.
            m_error = ETIMEDOUT;
            break;
        }
        pollfd entry{m_socket, POLLOUT, 0};
        (void)::poll(&entry, 1, leftMs);
    }
    return total;
}

}  // namespace ferrix::debugger
