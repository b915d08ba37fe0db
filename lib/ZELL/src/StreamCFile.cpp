#include "zell/StreamCFile.h"

#include "StreamSeek.h"
#include "zell/FileInterface.h"
#include "zell/FileSystemInterface.h"

#include <algorithm>
#include <cstring>

namespace zell
{

// ---- Stream ----

StreamCFile::StreamCFile(const char* name)
{
    if (name != nullptr)
    {
        m_fileName = name;
        Init();
    }
}

void StreamCFile::Init()
{
    m_size = 0;
    m_fileSystem = FileSystemInterface::GetInstance();
    if (m_fileName.empty() || m_fileSystem == nullptr)
    {
        return;
    }
    const ZellFilePtr file = m_fileSystem->OpenOwnedFile(m_fileName.c_str(), ZELL_FILE_RB);
    if (file != nullptr && file->Seek(0, ZELL_SEEK_END) == 0)
    {
        m_size = std::max(0, file->Tell());
    }
}

StreamCursorInterface* StreamCFile::CreateNewCursor()
{
    if (m_size < 1)
    {
        return nullptr;
    }
    ZellPtr<StreamCFileCursor> cursor = ZellMakeOwned<StreamCFileCursor>(this);
    return cursor != nullptr && cursor->IsOpen() ? cursor.release() : nullptr;
}

void StreamCFile::DestroyCursor(StreamCursorInterface* cursor)
{
    ZellDelete(cursor);
}

StreamInterface* StreamCFileFactory(void* param)
{
    return ZellNew<StreamCFile>(static_cast<const char*>(param));
}

// ---- Cursor ----

StreamCFileCursor::StreamCFileCursor(StreamCFile* stream) : StreamCursorInterface(stream)
{
    Open();
}

void StreamCFileCursor::Open()
{
    auto* stream = static_cast<StreamCFile*>(m_stream);
    if (stream != nullptr && m_file == nullptr && stream->GetFileSystem() != nullptr)
    {
        m_file =
            stream->GetFileSystem()->OpenOwnedFile(stream->GetFileName().c_str(), ZELL_FILE_RB);
    }
}

void StreamCFileCursor::Init()
{
    Open();
}

void StreamCFileCursor::Shutdown()
{
    m_file.reset();
}

int StreamCFileCursor::Position()
{
    if (m_position == -1)
    {
        m_position = m_file->Tell();
    }
    return m_position;
}

int StreamCFileCursor::Tell()
{
    return m_file != nullptr ? Position() : -1;
}

int StreamCFileCursor::Seek(int offset, int origin)
{
    if (m_file == nullptr)
    {
        return -1;
    }
    const int size = m_stream->Size();
    const std::int64_t target =
        StreamSeekTarget(origin == 1 ? Position() : m_position, size, offset, origin);
    if (target < 0 || target > size)
    {
        m_position = -1;
        return -1;
    }
    m_position = static_cast<int>(target);
    if (m_bufferFileOffset <= m_position && m_position < m_bufferFileOffset + m_bufferFill)
    {
        m_bufferReadOffset = m_position - m_bufferFileOffset;
        return 0;
    }
    m_bufferFill = 0;
    m_bufferReadOffset = 0;
    m_bufferFileOffset = 0;
    const int result = m_file->Seek(m_position, ZELL_SEEK_SET);
    if (result != 0)
    {
        m_position = -1;
        m_bufferFileOffset = -1;
        return result;
    }
    m_bufferFileOffset = m_position;
    return 0;
}

int StreamCFileCursor::Read(unsigned char* buffer, int count)
{
    if (m_file == nullptr || buffer == nullptr || count <= 0 || Position() < 0)
    {
        return 0;
    }
    int copied = 0;
    while (copied < count)
    {
        const int n = std::min(count - copied, m_bufferFill - m_bufferReadOffset);
        if (n > 0)
        {
            std::memcpy(buffer + copied, m_buffer + m_bufferReadOffset,
                        static_cast<std::size_t>(n));
            copied += n;
            m_bufferReadOffset += n;
        }
        if (m_bufferReadOffset >= m_bufferFill)
        {
            // An empty buffer (after a failed seek) starts at the file's own position.
            m_bufferFileOffset =
                m_bufferFill > 0 ? m_bufferFileOffset + m_bufferFill : m_position + copied;
            m_bufferFill = m_file->Read(m_buffer, 1, BUFFER_BYTES);
            m_bufferReadOffset = 0;
            if (m_bufferFill <= 0)
            {
                m_bufferFill = 0;
                break;
            }
        }
    }
    m_position += copied;
    return copied;
}

bool StreamCFileCursor::EndOfStream()
{
    if (m_file == nullptr)
    {
        return true;
    }
    return Position() >= m_stream->Size() - 1;
}

}  // namespace zell
