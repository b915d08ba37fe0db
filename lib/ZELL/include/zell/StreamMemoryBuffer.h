#pragma once

#include "zell/StreamInterface.h"
#include "zell/ZellMemory.h"

namespace zell
{

/// How a memory stream is made: the data, its size in bytes and whether the stream copies it
/// (and then owns the copy). Without copying the data must outlive the stream.
struct StreamMemoryBufferParams
{
    const void* data = nullptr;
    int size = 0;
    bool copy = false;
};

/// A stream over a block of memory (type 0); its cursors hand out the memory in place.
class StreamMemoryBuffer : public StreamInterface
{
public:
    /// An empty stream for null params; a failed copy leaves size 0 and no data.
    explicit StreamMemoryBuffer(StreamMemoryBufferParams* params);
    StreamMemoryBuffer(const StreamMemoryBuffer&) = delete;
    StreamMemoryBuffer& operator=(const StreamMemoryBuffer&) = delete;

    /// Null when the stream has no data.
    [[nodiscard]] StreamCursorInterface* CreateNewCursor() override;
    void DestroyCursor(StreamCursorInterface* cursor) override;
    int GetType() override { return 0; }

    const unsigned char* GetData() const { return m_data; }

private:
    const unsigned char* m_data = nullptr;
    /// The stream's own copy of the data, when it made one.
    ZellBlock<unsigned char> m_copy;
};

/// A cursor over a memory stream.
class StreamMemoryBufferCursor : public StreamCursorInterface
{
public:
    explicit StreamMemoryBufferCursor(StreamMemoryBuffer* stream) : StreamCursorInterface(stream) {}

    int Seek(int offset, int origin) override;
    bool IsSeekable() override { return true; }
    int Tell() override { return m_position; }
    [[nodiscard]] int Read(unsigned char* buffer, int count) override;
    /// Points buffer into the stream's memory; the bytes stay valid while the stream lives.
    [[nodiscard]] int ReadRef(unsigned char*& buffer, int count) override;
    bool EndOfStream() override;
    bool AllowBufferReference() override { return true; }

private:
    /// Bytes left from the position, at most count; 0 without data.
    [[nodiscard]] int Take(int count);

    int m_position = 0;
};

/// Factory of type 0: param is a StreamMemoryBufferParams or null. The stream is owned by the
/// caller (ZellDelete); null when out of memory.
[[nodiscard]] StreamInterface* StreamMemoryBufferFactory(void* param);

}  // namespace zell
