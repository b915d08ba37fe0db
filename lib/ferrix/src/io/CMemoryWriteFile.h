#pragma once

#include "ferrix/core/SAllocator.h"
#include "ferrix/io/IWriteFile.h"

#include <vector>

namespace ferrix::io
{

/// A write file collecting its bytes in a growable memory buffer. Positions and sizes stay
/// within the signed 32-bit range; writes and seeks past it are refused.
class CMemoryWriteFile : public IWriteFile
{
public:
    /// Reserves initialCapacity bytes when it is not 0; the size stays 0.
    explicit CMemoryWriteFile(core::u32 initialCapacity = 0);

    /// Returns count, or 0 (nothing written, logged) when the file would pass 2 GiB.
    core::s32 write(const void* buffer, core::u32 count) override;
    void flush() override {}
    /// Moves relative or absolute; a position beyond the size grows the buffer to one byte past
    /// it with zeros. Negative relative targets stop at 0; negative absolute or too large
    /// targets are refused (false).
    bool seek(long position, bool relative = false) override;
    long getPos() const override { return m_position; }
    const char* getFileName() const override { return "<memory>"; }
    const char* getFullPath() const override { return "<memory>"; }

    /// The first byte; owned by the file, valid until the next write or seek.
    const core::u8* getBuffer() const { return m_buffer.data(); }
    /// Bytes in the buffer (written or zero-filled), not the position.
    core::u32 getBufferSize() const { return static_cast<core::u32>(m_buffer.size()); }
    /// Bytes reserved.
    core::u32 getCapacity() const { return static_cast<core::u32>(m_buffer.capacity()); }

private:
    /// Makes the buffer at least size bytes, reserving twice size when it must grow.
    void growTo(std::size_t size);

    core::s32 m_position = 0;
    std::vector<core::u8, core::SAllocator<core::u8>> m_buffer;
};

}  // namespace ferrix::io
