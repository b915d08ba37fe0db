// The chunk walk of a WAVE file. Sizes come from the file, so every skip is checked against the
// stream size: a chunk that claims more bytes than the stream holds ends the walk, and a data
// chunk cut short by the end of the file keeps only the bytes that are there.
#include "WaveChunk.h"

#include "zell/StreamInterface.h"

#include "base/LittleEndian.h"

#include <algorithm>
#include <cstring>

namespace zell
{
namespace
{

constexpr int WAVE_CHUNK_HEADER_BYTES = 8;
constexpr int FMT_FIELD_BYTES = 16;

bool IsId(const unsigned char* bytes, const char* id)
{
    return std::memcmp(bytes, id, 4) == 0;
}

bool ReadExact(StreamCursorInterface& cursor, unsigned char* buffer, int bytes)
{
    return cursor.Read(buffer, bytes) == bytes;
}

void ReadFmt(StreamCursorInterface& cursor, std::uint32_t size, WaveChunk& chunk)
{
    unsigned char fields[FMT_FIELD_BYTES] = {};
    chunk.fmtSize = size;
    if (size < FMT_FIELD_BYTES || !ReadExact(cursor, fields, FMT_FIELD_BYTES))
    {
        return;
    }
    chunk.hasFmt = true;
    chunk.formatTag = ReadU16Le(&fields[0]);
    chunk.channels = ReadU16Le(&fields[2]);
    chunk.samplesPerSec = ReadU32Le(&fields[4]);
    chunk.avgBytesPerSec = ReadU32Le(&fields[8]);
    chunk.blockAlign = ReadU16Le(&fields[12]);
    chunk.bitsPerSample = ReadU16Le(&fields[14]);
}

}  // namespace

std::int64_t WaveChunk::TotalDataBytes() const
{
    std::int64_t total = 0;
    for (const DataNode& node : dataNodes)
    {
        total += node.size;
    }
    return total;
}

void ParseWaveFile(StreamCursorInterface& cursor, WaveChunk& chunk)
{
    const int resume = cursor.Tell();
    const std::int64_t streamSize = cursor.GetStream() != nullptr ? cursor.GetStream()->Size() : 0;
    bool first = true;
    std::int64_t offset = 0;
    while (cursor.Seek(static_cast<int>(offset), 0) == 0 && !cursor.EndOfStream())
    {
        unsigned char header[WAVE_CHUNK_HEADER_BYTES];
        if (!ReadExact(cursor, header, WAVE_CHUNK_HEADER_BYTES))
        {
            break;
        }
        const std::uint32_t size = ReadU32Le(&header[4]);
        const std::int64_t body = offset + WAVE_CHUNK_HEADER_BYTES;
        std::int64_t next = body + size;
        if (IsId(header, "RIFF"))
        {
            // The RIFF chunk is entered: its form type is followed by the first sub-chunk.
            unsigned char form[4];
            chunk.isRiff = true;
            chunk.riffSize = size;
            chunk.isWave = ReadExact(cursor, form, 4) && IsId(form, "WAVE");
            next = body + 4;
        }
        else if (first)
        {
            break;
        }
        else if (IsId(header, "fmt "))
        {
            ReadFmt(cursor, size, chunk);
        }
        else if (IsId(header, "fact"))
        {
            unsigned char count[4];
            chunk.hasFact = size >= 4 && ReadExact(cursor, count, 4);
            chunk.factSampleCount = chunk.hasFact ? ReadU32Le(count) : 0;
        }
        else if (IsId(header, "data"))
        {
            const std::int64_t held = std::min<std::int64_t>(size, streamSize - body);
            chunk.dataNodes.push_back({static_cast<int>(offset), static_cast<int>(held)});
        }
        first = false;
        // Chunks start on even offsets: an odd-sized chunk is followed by one pad byte.
        offset = next + (next & 1);
        if (next > streamSize || offset > streamSize)
        {
            break;
        }
    }
    (void)cursor.Seek(resume, 0);
}

}  // namespace zell
