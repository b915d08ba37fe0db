#include "zell/FileInterface.h"

#include "zell/FileSystemInterface.h"

#include <cstdint>

namespace zell
{

int FileInterface::Read(void* buffer, int itemSize, int count)
{
    if (m_file == nullptr || buffer == nullptr || itemSize <= 0 || count <= 0)
    {
        return 0;
    }
    return static_cast<int>(FileSystemInterface::m_IOFunc.read(
        buffer, static_cast<std::size_t>(itemSize), static_cast<std::size_t>(count), m_file));
}

int FileInterface::Seek(int offset, int origin)
{
    if (m_file == nullptr)
    {
        return -1;
    }
    return FileSystemInterface::m_IOFunc.seek(m_file, offset, origin);
}

int FileInterface::Tell()
{
    if (m_file == nullptr)
    {
        return -1;
    }
    return static_cast<int>(FileSystemInterface::m_IOFunc.tell(m_file));
}

int FileInterface::Write(const void* data, int itemSize, int count)
{
    if (m_file == nullptr || data == nullptr || itemSize <= 0 || count <= 0)
    {
        return 0;
    }
    return static_cast<int>(FileSystemInterface::m_IOFunc.write(
        data, static_cast<std::size_t>(itemSize), static_cast<std::size_t>(count), m_file));
}

FileLimited::FileLimited(void* file, int windowStart, int windowSize)
    : FileInterface(file, 1), m_windowStart(windowStart), m_windowSize(windowSize)
{
    m_position = m_windowSize < 0 ? m_windowSize : 0;
    if (m_file != nullptr)
    {
        FileSystemInterface::m_IOFunc.seek(m_file, m_windowStart, ZELL_SEEK_SET);
    }
}

int FileLimited::Read(void* buffer, int itemSize, int count)
{
    // A position outside the window (after a failed seek) reads nothing rather than whatever the
    // archive holds at the handle's position.
    if (itemSize <= 0 || count <= 0 || m_position < 0 || m_position > m_windowSize)
    {
        return 0;
    }
    const std::int64_t wanted = static_cast<std::int64_t>(itemSize) * count;
    const std::int64_t left = m_windowSize - m_position;
    const int items = wanted <= left ? count : static_cast<int>(left / itemSize);
    if (items < 1)
    {
        return 0;
    }
    const int read = FileInterface::Read(buffer, itemSize, items);
    m_position += read * itemSize;
    return read;
}

int FileLimited::Seek(int offset, int origin)
{
    std::int64_t target = 0;
    switch (origin)
    {
        case ZELL_SEEK_SET:
            target = offset;
            break;
        case ZELL_SEEK_CUR:
            target = static_cast<std::int64_t>(m_position) + offset;
            break;
        case ZELL_SEEK_END:
            target = static_cast<std::int64_t>(m_windowSize) + offset;
            break;
        default:
            return -1;
    }
    if (target > m_windowSize)
    {
        m_position = m_windowSize;
        return -1;
    }
    if (target < 0)
    {
        m_position = -1;
        return -1;
    }
    const int result = FileInterface::Seek(m_windowStart + static_cast<int>(target), ZELL_SEEK_SET);
    if (result == 0)
    {
        m_position = static_cast<int>(target);
    }
    return result;
}

}  // namespace zell
