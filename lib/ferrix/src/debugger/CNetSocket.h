#pragma once

#include "ferrix/core/types.h"

namespace ferrix::debugger
{

/// One connected TCP stream of the debugger: the client. Closes its descriptor when destroyed.
/// Main thread only.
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
    /// Sends size bytes, waiting while the stream is full at most timeoutSeconds of real time
    /// after the peer last took bytes (and ten seconds for the whole); returns the bytes sent. A
    /// stream past either deadline fails with ETIMEDOUT, and a failed stream sends nothing more.
    /// A closed peer never raises a signal.
    core::u32 write(const void* data, core::u32 size, core::f32 timeoutSeconds);

private:
    core::s32 m_socket;
    core::s32 m_error = 0;
};

}  // namespace ferrix::debugger
