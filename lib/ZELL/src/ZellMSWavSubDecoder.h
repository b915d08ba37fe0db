#pragma once

#include "zell/DecoderInterface.h"

namespace zell
{

class StreamCursorInterface;
struct WaveChunk;

/// Decodes the data chunks of one WAVE encoding for one cursor. Keeps its own chunk position and
/// counters; the header is shared and read-only. One thread at a time.
class ZellMSWavSubDecoder
{
public:
    /// Neither pointer is owned; both outlive the sub-decoder.
    ZellMSWavSubDecoder(StreamCursorInterface* streamCursor, const WaveChunk* chunk);
    virtual ~ZellMSWavSubDecoder() = default;
    ZellMSWavSubDecoder(const ZellMSWavSubDecoder&) = delete;
    ZellMSWavSubDecoder& operator=(const ZellMSWavSubDecoder&) = delete;

    /// 16-bit interleaved frames into buffer, at most bytes; returns the bytes written.
    [[nodiscard]] virtual int Decode(void* buffer, int bytes) = 0;
    /// 0 on success, -1 for a frame the sound does not have.
    virtual int Seek(unsigned int frame) = 0;
    virtual bool HasData() = 0;

    void SetLoop(bool loop) { m_loop = loop; }
    /// What the sub-decoder produces.
    [[nodiscard]] TrackParams GetTrackParams() const;

protected:
    /// Moves to the next data chunk (the first when none is current); past the last, none is
    /// current and the chunk size is 0.
    void GoToNextDataChunk();
    /// Makes the first data chunk current with nothing consumed.
    void GoToFirstDataChunk();

    StreamCursorInterface* m_streamCursor;
    const WaveChunk* m_chunk;
    int m_currentNode = -1;
    int m_currentChunkSize = 0;
    int m_channels = 0;
    int m_samplingRate = 0;
    int m_bitsPerSample = 16;
    int m_length = 0;
    int m_bytesConsumed = 0;
    int m_framesProduced = 0;
    bool m_loop = false;
};

/// PCM data chunks: 16-bit samples pass through; 8-bit unsigned samples are widened to 16 bits.
class ZellMSWavSubDecoderPCM : public ZellMSWavSubDecoder
{
public:
    /// The header must describe 8- or 16-bit PCM with a consistent block align.
    ZellMSWavSubDecoderPCM(StreamCursorInterface* streamCursor, const WaveChunk* chunk);

    [[nodiscard]] int Decode(void* buffer, int bytes) override;
    int Seek(unsigned int frame) override;
    bool HasData() override;

private:
    /// Reads up to frames source frames of the current chunk as 16-bit frames into out; returns
    /// the frames read.
    [[nodiscard]] int ReadFrames(unsigned char* out, int frames);

    int m_sourceFrameBytes;
};

}  // namespace zell
