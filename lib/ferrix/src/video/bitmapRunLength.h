#pragma once

#include "ferrix/core/types.h"

// The run-length codings of Windows bitmaps (RLE8 and RLE4), decoded into bounded rows.
namespace ferrix::video::detail
{

/// Output of the run-length decoders: rows of pitch bytes, bottom-up as stored, or only the
/// bookkeeping when data is null. Positions count in nibbles so that RLE4 and RLE8 share the
/// bookkeeping. A write or a move past the end of its row or of the last row marks the output
/// broken and writes nothing.
class CRunLengthOutput
{
public:
    CRunLengthOutput(core::u8* data, core::u64 pitch, core::u64 rows)
        : m_data(data), m_rowNibbles(pitch * 2), m_rows(rows)
    {
    }

    /// Every row was reached and ended (or the last one filled).
    bool complete() const { return m_row >= m_rows; }
    /// The position is on the last row (or past it).
    bool onLastRow() const { return m_row + 1 >= m_rows; }
    bool broken() const { return m_broken; }
    /// Writes the next 4-bit index (nibble positions count from the high nibble).
    void putNibble(core::u8 value)
    {
        if (!reserve(1))
        {
            return;
        }
        if (m_data != nullptr)
        {
            core::u8& byte = m_data[(m_row * m_rowNibbles + m_column) / 2];
            byte = (m_column % 2) == 0 ? static_cast<core::u8>((byte & 0x0f) | (value << 4))
                                       : static_cast<core::u8>((byte & 0xf0) | (value & 0x0f));
        }
        ++m_column;
    }
    void putByte(core::u8 value)
    {
        if (!reserve(2))
        {
            return;
        }
        if (m_data != nullptr)
        {
            m_data[(m_row * m_rowNibbles + m_column) / 2] = value;
        }
        m_column += 2;
    }
    void endLine()
    {
        ++m_row;
        m_column = 0;
    }
    /// Moves by dx units (bytes, or nibbles with nibbles) and dy rows.
    void move(core::u32 dx, core::u32 dy, bool nibbles)
    {
        const core::u64 column = m_column + static_cast<core::u64>(dx) * (nibbles ? 1 : 2);
        const core::u64 row = m_row + dy;
        if (column > m_rowNibbles || row > m_rows || (row == m_rows && column > 0))
        {
            m_broken = true;
            return;
        }
        m_column = column;
        m_row = row;
    }

private:
    bool reserve(core::u64 nibbles)
    {
        if (m_broken || m_row >= m_rows || m_column + nibbles > m_rowNibbles)
        {
            m_broken = true;
            return false;
        }
        return true;
    }

    core::u8* m_data;
    core::u64 m_rowNibbles;
    core::u64 m_rows;
    core::u64 m_row = 0;
    core::u64 m_column = 0;
    bool m_broken = false;
};

/// Decodes RLE8 (nibbles false) or RLE4 data into out. True when the data reached its end code
/// on the last row or filled every row without writing past a row; false when it ran past a row
/// or the image, or ended (by its end code or its bytes) before the last row.
bool decodeRunLength(const core::u8* in, core::u64 size, CRunLengthOutput& out, bool nibbles);

}  // namespace ferrix::video::detail
