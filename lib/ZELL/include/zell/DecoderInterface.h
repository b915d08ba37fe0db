#pragma once

namespace zell
{

class StreamCursorInterface;
class DecoderCursorInterface;

/// What a decoder cursor produces: interleaved PCM of numChannels channels. All four are 0 for a
/// stream the decoder refuses; numSamples (frames) 0 otherwise means unbounded.
struct TrackParams
{
    int numChannels = 0;
    int samplingRate = 0;
    int bitsPerSample = 0;
    int numSamples = 0;
};

/// The sampling rates a track may have; a header outside them is damaged, and nothing may size
/// a buffer from it.
constexpr long long MAX_SAMPLING_RATE_HZ = 384000;
[[nodiscard]] constexpr bool IsPlausibleSamplingRate(long long rateHz)
{
    return rateHz >= 1 && rateHz <= MAX_SAMPLING_RATE_HZ;
}

/// The format-level decoder of one data source; it outlives all of its cursors. Cursors of one
/// decoder may be used on different threads at once.
class DecoderInterface
{
public:
    virtual ~DecoderInterface() = default;
    virtual void Init() {}
    virtual void Shutdown() {}
    /// A new cursor reading streamCursor (not owned; it must outlive the cursor) from its
    /// beginning, owned by the caller until DestroyCursor. A refused stream gives a cursor with
    /// zero track parameters; null only when out of memory.
    [[nodiscard]] virtual DecoderCursorInterface* CreateNewCursor(
        StreamCursorInterface* streamCursor) = 0;
    /// Destroys and frees a cursor of this decoder; accepts null.
    virtual void DestroyCursor(DecoderCursorInterface* cursor);
    /// The decoder type: 0 raw, 1 WAVE, 2 Ogg Vorbis, 3 Musepack, 4 native.
    virtual int GetType() = 0;
    virtual void* GetParam() { return nullptr; }
};

/// One decoding position over one stream cursor. One thread at a time.
class DecoderCursorInterface
{
public:
    DecoderCursorInterface(DecoderInterface* decoder, StreamCursorInterface* streamCursor)
        : m_decoder(decoder), m_streamCursor(streamCursor)
    {
    }
    virtual ~DecoderCursorInterface() = default;
    DecoderCursorInterface(const DecoderCursorInterface&) = delete;
    DecoderCursorInterface& operator=(const DecoderCursorInterface&) = delete;

    virtual void Init() {}
    virtual void Shutdown() {}
    /// Writes at most bytes bytes of PCM into buffer; returns the bytes written, 0 when nothing
    /// more can be produced.
    [[nodiscard]] virtual int Decode(void* buffer, int bytes) = 0;
    /// As Decode, or points buffer into the stream's memory when AllowBufferReference is true.
    [[nodiscard]] virtual int DecodeRef(void*& buffer, int bytes) { return Decode(buffer, bytes); }
    virtual bool HasData() = 0;
    virtual void Reset() { (void)Seek(0); }
    /// Moves to a sample frame; 0 on success, -1 on failure.
    virtual int Seek(unsigned int sampleFrame) = 0;
    /// With loop set, the end of the sound continues from its beginning.
    virtual void SetLoop(bool loop) { m_loop = loop; }
    /// The stream cursor given at construction; not owned.
    virtual StreamCursorInterface* GetStreamCursor() { return m_streamCursor; }
    virtual bool AllowBufferReference() { return false; }

    const TrackParams& GetTrackParams() const { return m_trackParams; }

protected:
    TrackParams m_trackParams;
    DecoderInterface* m_decoder;
    StreamCursorInterface* m_streamCursor;
    bool m_loop = false;
};

}  // namespace zell
