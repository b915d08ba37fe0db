#include "zell/StreamMemoryBuffer.h"

#include "StreamSeek.h"
#include "zell/ZellMemory.h"

#include <algorithm>
#include <cstring>

namespace zell
{

StreamMemoryBuffer::StreamMemoryBuffer(StreamMemoryBufferParams* params)
{
    if (params == nullptr)
    {
        return;
    }
    m_size = params->size;
    if (!params->copy)
    {
        m_data = static_cast<const unsigned char*>(params->data);
        return;
    }
    if (m_size > 0 && params->data != nullptr)
    {
        m_copy = ZellAllocBlock<unsigned char>(static_cast<std::size_t>(m_size));
        if (m_copy != nullptr)
        {
            std::memcpy(m_copy.get(), params->data, static_cast<std::size_t>(m_size));
        }
        m_data = m_copy.get();
    }
    if (m_data == nullptr)
    {
        m_size = 0;
    }
}

StreamCursorInterface* StreamMemoryBuffer::CreateNewCursor()
{
    if (m_data == nullptr)
    {
        return nullptr;
    }
    return ZellNew<StreamMemoryBufferCursor>(this);
}

void StreamMemoryBuffer::DestroyCursor(StreamCursorInterface* cursor)
{
    ZellDelete(cursor);
}

int StreamMemoryBufferCursor::Take(int count)
{
    auto* stream = static_cast<StreamMemoryBuffer*>(m_stream);
    if (stream == nullptr || stream->GetData() == nullptr || count <= 0)
    {
        return 0;
    }
    return std::max(0, std::min(stream->Size() - m_position, count));
}

int StreamMemoryBufferCursor::Read(unsigned char* buffer, int count)
{
    const int n = buffer != nullptr ? Take(count) : 0;
    if (n > 0)
    {
        std::memcpy(buffer, static_cast<StreamMemoryBuffer*>(m_stream)->GetData() + m_position,
                    static_cast<std::size_t>(n));
        m_position += n;
    }
    return n;
}

int StreamMemoryBufferCursor::ReadRef(unsigned char*& buffer, int count)
{
    const int n = Take(count);
    if (n > 0)
    {
        buffer = const_cast<unsigned char*>(static_cast<StreamMemoryBuffer*>(m_stream)->GetData() +
                                            m_position);
        m_position += n;
    }
    return n;
}

int StreamMemoryBufferCursor::Seek(int offset, int origin)
{
    const int size = m_stream != nullptr ? m_stream->Size() : 0;
    const std::int64_t target = StreamSeekTarget(m_position, size, offset, origin);
    if (target < 0 || target > size)
    {
        return -1;
    }
    m_position = static_cast<int>(target);
    return 0;
}

bool StreamMemoryBufferCursor::EndOfStream()
{
    return m_stream == nullptr || m_position == m_stream->Size();
}

StreamInterface* StreamMemoryBufferFactory(void* param)
{
    return ZellNew<StreamMemoryBuffer>(static_cast<StreamMemoryBufferParams*>(param));
}

}  // namespace zell
