#pragma once

#include "ferrix/core/types.h"

namespace ferrix::res
{

/// What the scene-file loader reads a file through. Main thread only.
class FileReader
{
public:
    virtual ~FileReader() = default;

    /// Current position in bytes.
    virtual long tell() = 0;
    /// Reads up to size bytes into buffer; returns the bytes read (0 at the end or on failure).
    [[nodiscard]] virtual core::s32 read(void* buffer, unsigned size) = 0;
    /// Moves to position, or by position when relative is set; false on failure.
    [[nodiscard]] virtual bool seek(long position, bool relative) = 0;
    /// Size of the file in bytes.
    virtual long getSize() = 0;
};

}  // namespace ferrix::res
