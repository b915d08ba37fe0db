#pragma once

namespace zell
{

class StreamCursorInterface;

/// A source of sound bytes that hands out independent cursors. Lives as long as the data that
/// owns it; takes no locks (each cursor is used by one thread at a time).
class StreamInterface
{
public:
    virtual ~StreamInterface() = default;
    virtual void Init() {}
    virtual void Shutdown() {}
    /// Bytes in the stream.
    virtual int Size() { return m_size; }
    /// A new cursor at the start, owned by the caller until DestroyCursor; null when the stream
    /// has no data.
    [[nodiscard]] virtual StreamCursorInterface* CreateNewCursor() = 0;
    /// Destroys and frees a cursor of this stream; accepts null.
    virtual void DestroyCursor(StreamCursorInterface* cursor) = 0;
    /// 0 for a memory buffer, 1 for a file.
    virtual int GetType() = 0;

protected:
    int m_size = 0;
};

/// A read position over a stream.
class StreamCursorInterface
{
public:
    explicit StreamCursorInterface(StreamInterface* stream) : m_stream(stream) {}
    virtual ~StreamCursorInterface() = default;
    StreamCursorInterface(const StreamCursorInterface&) = delete;
    StreamCursorInterface& operator=(const StreamCursorInterface&) = delete;

    virtual void Init() {}
    virtual void Shutdown() {}
    /// Origin 0 from the start, 1 from the position, 2 from the end (offset 0 is the last
    /// byte); 0 on success, -1 when the target lies outside the stream.
    virtual int Seek(int offset, int origin) = 0;
    virtual bool IsSeekable() = 0;
    virtual int Tell() = 0;
    /// Copies up to count bytes; returns the bytes read (0 at the end).
    [[nodiscard]] virtual int Read(unsigned char* buffer, int count) = 0;
    /// Points buffer at up to count bytes and returns how many; the base copies into the buffer
    /// the pointer already names.
    [[nodiscard]] virtual int ReadRef(unsigned char*& buffer, int count)
    {
        return Read(buffer, count);
    }
    virtual bool EndOfStream() = 0;
    /// True when ReadRef hands out the stream's own memory.
    virtual bool AllowBufferReference() { return false; }

    StreamInterface* GetStream() const { return m_stream; }

protected:
    StreamInterface* m_stream;
};

}  // namespace zell
