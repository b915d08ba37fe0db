#include "Core/Verizude/SaveFileStream.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

SaveFileStream::SaveFileStream(int descriptor, bool forWriting)
    : m_descriptor(descriptor), m_forWriting(forWriting)
{
}

SaveFileStream::~SaveFileStream()
{
    if (m_descriptor >= 0)
    {
        close(m_descriptor);
    }
}

std::uint64_t SaveFileStream::byteSize() const
{
    struct stat info = {};
    if (fstat(m_descriptor, &info) != 0 || info.st_size < 0)
    {
        return 0;
    }
    return static_cast<std::uint64_t>(info.st_size);
}

std::uint32_t SaveFileStream::size() const
{
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(byteSize(), std::numeric_limits<std::uint32_t>::max()));
}

std::uint32_t SaveFileStream::peek(void* dst, std::uint32_t n) const
{
    if (m_forWriting || dst == nullptr)
    {
        return 0;
    }
    auto* bytes = static_cast<std::uint8_t*>(dst);
    std::uint32_t done = 0;
    while (done < n)
    {
        const ssize_t got =
            pread(m_descriptor, bytes + done, n - done, static_cast<off_t>(m_position) + done);
        if (got < 0 && errno == EINTR)
        {
            continue;
        }
        if (got <= 0)
        {
            break;
        }
        done += static_cast<std::uint32_t>(got);
    }
    return done;
}

std::uint32_t SaveFileStream::read(void* dst, std::uint32_t n)
{
    const std::uint32_t done = peek(dst, n);
    m_position += done;
    return done;
}

std::uint32_t SaveFileStream::write(const void* src, std::uint32_t n)
{
    if (!m_forWriting || src == nullptr ||
        n > std::numeric_limits<std::uint32_t>::max() - m_position)
    {
        return 0;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(src);
    std::uint32_t done = 0;
    while (done < n)
    {
        const ssize_t put =
            pwrite(m_descriptor, bytes + done, n - done, static_cast<off_t>(m_position) + done);
        if (put < 0 && errno == EINTR)
        {
            continue;
        }
        if (put <= 0)
        {
            break;
        }
        done += static_cast<std::uint32_t>(put);
    }
    m_position += done;
    return done;
}

void SaveFileStream::seek(std::uint32_t pos)
{
    // A writing stream may go back to patch what it wrote; nothing lies past the end.
    m_position = std::min(pos, size());
}

void SaveFileStream::skip(std::uint32_t n)
{
    const std::uint32_t end = size();
    m_position += std::min(n, end - std::min(m_position, end));
}

bool SaveFileStream::sync()
{
    return fsync(m_descriptor) == 0;
}
