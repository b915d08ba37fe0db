#pragma once

#include "ferrix/core/CMatrix4.h"
#include "ferrix/core/types.h"

#include <vector>

namespace ferrix::debugger
{

class CNetSocket;

/// The game message being assembled: set Type, set Length to 0, append fields (little-endian)
/// and flush. The buffer keeps its largest size, so steady traffic allocates nothing. Main
/// thread only.
class CPacketWriter
{
public:
    /// Appends count bytes.
    void write(const void* bytes, core::u32 count);
    /// Appends the text and its terminating zero byte; null appends an empty text.
    void write(const char* text);
    void write(core::u16 value) { writeLittleEndian(value, 2); }
    void write(core::s32 value) { writeLittleEndian(static_cast<core::u32>(value), 4); }
    void write(core::u32 value) { writeLittleEndian(value, 4); }
    void write(core::f32 value);
    /// Appends one byte, 1 for true.
    void writeBool(bool value) { writeLittleEndian(value ? 1 : 0, 1); }
    /// Appends the sixteen floats of a matrix in storage order.
    void write(const core::matrix4& matrix);
    void write(core::u64 value) { writeLittleEndian(value, 8); }
    /// Sends the header (Length, Type) and the first Length bytes with a 1-second time-out
    /// each. False when the message did not go out whole (logged; the socket is left failed,
    /// so the connection is dropped at the next network step), or the socket is null or
    /// failed already (nothing sent).
    [[nodiscard]] bool flush(CNetSocket* socket);

    std::vector<core::u8> Buffer;
    core::u32 Length = 0;
    core::u32 Type = 0;

private:
    void writeLittleEndian(core::u64 value, core::u32 byteCount);
};

}  // namespace ferrix::debugger
