#pragma once

#include "zell/DecoderInterface.h"
#include "zell/StreamInterface.h"
#include "zell/ZellMemory.h"

namespace zell
{

class DecoderCursorInterface;
class DecoderInterface;
class StreamCursorInterface;
class StreamInterface;

/// A stream cursor and, when a decoder is given, a decoder cursor on it, given back to their
/// stream and decoder at the end of the scope. Either may be null when it could not be opened.
class ScopedCursors
{
public:
    ScopedCursors(StreamInterface* stream, DecoderInterface* decoder);
    ~ScopedCursors();
    ScopedCursors(const ScopedCursors&) = delete;
    ScopedCursors& operator=(const ScopedCursors&) = delete;

    /// True when every cursor asked for is open.
    [[nodiscard]] bool IsOpen() const;

    StreamCursorInterface* m_streamCursor = nullptr;
    DecoderCursorInterface* m_decoderCursor = nullptr;

private:
    StreamInterface* m_stream;
    DecoderInterface* m_decoder;
};

/// Reads up to bytes bytes from the cursor's position, until the buffer is full or the stream
/// has nothing more; clears what stays unfilled, so a short stream never leaves uninitialised
/// bytes to be played. Returns the count read.
int ReadWhole(StreamCursorInterface& cursor, unsigned char* buffer, int bytes);

/// A sound decoded whole: a memory stream of its PCM and the raw decoder that plays it, and
/// their track, whose length is what was decoded.
struct RawSound
{
    ZellPtr<StreamInterface> stream;
    ZellPtr<DecoderInterface> decoder;
    TrackParams track;
};

/// Decodes all of stream with decoder from a new cursor at its start, so no seek is needed. The
/// buffer grows with what is decoded, never past the stream's size times the format's largest
/// expansion, and never from a length the header claims. False, logged and with nothing left
/// allocated, for a refused stream, a track without end (interactive music), no output or no
/// memory.
[[nodiscard]] bool DecodeToRaw(StreamInterface& stream, DecoderInterface& decoder, RawSound& out);

}  // namespace zell
