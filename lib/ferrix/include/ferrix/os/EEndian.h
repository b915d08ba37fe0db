#pragma once

namespace ferrix::os
{

/// Byte order asked of a file writer.
enum E_ENDIAN
{
    /// The machine's own order (little-endian).
    EEN_NATIVE = 0,
    /// Big-endian: multi-byte values are byte-swapped.
    EEN_BIG = 1,
    /// Little-endian.
    EEN_LITTLE = 2
};

}  // namespace ferrix::os
