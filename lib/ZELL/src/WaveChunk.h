#pragma once

#include "zell/ZellMemory.h"

#include <cstdint>

namespace zell
{

class StreamCursorInterface;

/// One "data" chunk: the file offset of its 8-byte header and its size in bytes (cut to the
/// bytes the stream holds).
struct DataNode
{
    int offset = 0;
    int size = 0;
};

/// The parsed header of a WAVE file, shared read-only by every cursor of its decoder.
struct WaveChunk
{
    std::uint32_t riffSize = 0;
    bool isRiff = false;
    bool isWave = false;
    std::uint32_t fmtSize = 0;
    bool hasFmt = false;
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSec = 0;
    std::uint32_t avgBytesPerSec = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    bool hasFact = false;
    std::uint32_t factSampleCount = 0;
    ZellVector<DataNode> dataNodes;

    /// Bytes of all data chunks together.
    [[nodiscard]] std::int64_t TotalDataBytes() const;
};

/// Walks the chunks of the stream from its start into chunk and returns the cursor to where it
/// was.
void ParseWaveFile(StreamCursorInterface& cursor, WaveChunk& chunk);

}  // namespace zell
