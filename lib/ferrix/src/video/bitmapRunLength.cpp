#include "video/bitmapRunLength.h"

namespace ferrix::video::detail
{

bool decodeRunLength(const core::u8* in, core::u64 size, CRunLengthOutput& out, bool nibbles)
{
    core::u64 i = 0;
    while (!out.broken() && !out.complete())
    {
        if (i + 2 > size)
        {
            return false;
        }
        const core::u8 count = in[i];
        const core::u8 value = in[i + 1];
        i += 2;
        if (count > 0)
        {
            for (core::u32 k = 0; k < count; ++k)
            {
                if (nibbles)
                {
                    out.putNibble((k % 2) == 0 ? static_cast<core::u8>(value >> 4) : value);
                }
                else
                {
                    out.putByte(value);
                }
            }
            continue;
        }
        if (value == 0)
        {
            out.endLine();
        }
        else if (value == 1)
        {
            return out.onLastRow();
        }
        else if (value == 2)
        {
            if (i + 2 > size)
            {
                return false;
            }
            out.move(in[i], in[i + 1], nibbles);
            i += 2;
        }
        else
        {
            // An absolute run of value indices, padded to a whole number of 16-bit words.
            const core::u32 bytes = nibbles ? (value + 1u) / 2u : value;
            if (i + bytes > size)
            {
                return false;
            }
            for (core::u32 k = 0; k < value; ++k)
            {
                if (nibbles)
                {
                    const core::u8 byte = in[i + k / 2];
                    out.putNibble((k % 2) == 0 ? static_cast<core::u8>(byte >> 4) : byte);
                }
                else
                {
                    out.putByte(in[i + k]);
                }
            }
            i += bytes + (bytes % 2);
        }
    }
    return !out.broken();
}

}  // namespace ferrix::video::detail
