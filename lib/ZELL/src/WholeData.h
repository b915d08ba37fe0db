#pragma once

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

// Whole-sound reads for loading into memory. Both keep reading until the buffer is full or the
// source has nothing more, and clear what stays unfilled, so a short source never leaves
// uninitialised bytes to be played.

/// Reads up to bytes bytes from the cursor's position; returns the count read.
int ReadWhole(StreamCursorInterface& cursor, unsigned char* buffer, int bytes);
/// Decodes up to bytes bytes of PCM from the cursor's position; returns the count decoded.
int DecodeWhole(DecoderCursorInterface& cursor, unsigned char* buffer, int bytes);

}  // namespace zell
