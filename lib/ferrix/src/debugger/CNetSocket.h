#pragma once

#include "ferrix/core/types.h"

#include <cstddef>
#include <vector>

namespace ferrix::debugger
{

/// One connected TCP stream of the debugger: the client, with a bounded queue of what it has not
/// read yet, so that no frame waits for it. Closes its descriptor when destroyed. Main thread
/// only.
class CNetSocket
{
public:
    /// Takes over descriptor (an accepted stream socket).
    explicit CNetSocket(core::s32 descriptor) : m_socket(descriptor) {}
    virtual ~CNetSocket();
    CNetSocket(const CNetSocket&) = delete;
    CNetSocket& operator=(const CNetSocket&) = delete;

    /// The last failing errno, 0 when none.
    core::s32 getError() const { return m_error; }
    bool isOpen() const { return m_error == 0; }
    /// Makes the stream non-blocking, so read and write keep their own deadlines.
    void setNonBlock();
    /// Reads what has already arrived, at most size bytes, never waiting: the bytes read (0 when
    /// nothing is waiting), or -1 when the peer closed the stream or it failed (then isOpen is
    /// false for a failure).
    core::s32 readAvailable(void* buffer, core::u32 size);
    /// Queues size bytes behind what the peer has not taken yet and sends as much as the stream
    /// takes now, never waiting. A peer that lets MAX_QUEUED_BYTES pile up is not reading: the
    /// stream fails with ENOBUFS and the bytes are not queued. False once the stream failed (a
    /// failed stream sends nothing more). A closed peer never raises a signal.
    bool write(const void* data, core::u32 size);
    /// Sends what is queued as far as the stream takes it now, never waiting; false once the
    /// stream failed.
    bool flush();
    /// Bytes queued that the peer has not taken yet.
    core::u32 getQueuedBytes() const { return static_cast<core::u32>(m_queued.size() - m_sent); }

    /// What may wait for a client before it is dropped: a few whole frame-buffer images.
    static constexpr core::u32 MAX_QUEUED_BYTES = 32u << 20;

private:
    core::s32 m_socket;
    core::s32 m_error = 0;
    /// Bytes written and not all taken yet; the first m_sent of them are gone.
    std::vector<core::u8> m_queued;
    std::size_t m_sent = 0;
};

}  // namespace ferrix::debugger
