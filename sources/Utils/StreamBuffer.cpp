#include "Utils/StreamBuffer.h"

#include "Utils/Assert.h"
#include "Utils/memory/CustomAlloc.h"

#include <algorithm>
#include <cstring>
#include <limits>

StreamBuffer::StreamBuffer() = default;

StreamBuffer::StreamBuffer(IStreamBase* source)
{
    if (source == nullptr)
    {
        return;
    }
    // The copy starts at the source's read position: a source read part-way gives its rest, never
    // uninitialised bytes.
    const std::uint32_t sourceSize = source->size();
    const std::uint32_t left = sourceSize - std::min(source->tell(), sourceSize);
    expand(left);
    if (left == 0)
    {
        return;
    }
    const std::uint32_t got = source->read(buffer_[0], left);
    // A short read keeps only what arrived.
    m_size = got;
}

StreamBuffer::~StreamBuffer()
{
    freeBlocks();
}

std::uint32_t StreamBuffer::size() const
{
    return m_size;
}

bool StreamBuffer::canRead() const
{
    return true;
}

bool StreamBuffer::canWrite() const
{
    return false;
}

std::uint32_t StreamBuffer::copyOut(std::uint32_t from, std::uint8_t* dst,
                                    std::uint32_t count) const
{
    std::uint32_t block = from / m_blockSize;
    std::uint32_t offset = from % m_blockSize;
    std::uint32_t copied = 0;
    while (copied < count)
    {
        const std::uint8_t* source = block < buffer_.size() ? buffer_[block] : nullptr;
        if (source == nullptr)
        {
            ReportAssertFailure("buffer_[block_number]", __FILE__, __LINE__);
            break;
        }
        const std::uint32_t piece = std::min(count - copied, m_blockSize - offset);
        std::memcpy(dst + copied, source + offset, piece);
        copied += piece;
        ++block;
        offset = 0;
    }
    return copied;
}

std::uint32_t StreamBuffer::peek(void* dst, std::uint32_t n) const
{
    const std::uint32_t count = std::min(n, m_size - m_readPos);
    if (count == 0 || dst == nullptr)
    {
        return 0;
    }
    return copyOut(m_readPos, static_cast<std::uint8_t*>(dst), count);
}

std::uint32_t StreamBuffer::read(void* dst, std::uint32_t n)
{
    const std::uint32_t count = peek(dst, n);
    m_readPos += count;
    return count;
}

std::uint32_t StreamBuffer::write(const void* src, std::uint32_t n)
{
    if (src == nullptr && n != 0)
    {
        return 0;
    }
    if (n > std::numeric_limits<std::uint32_t>::max() - m_writePos)
    {
        return 0;
    }
    const std::uint32_t end = m_writePos + n;
    const std::uint32_t lastBlock = end / m_blockSize;
    // The table ends with a null entry, so it holds blocks 0 .. lastBlock once it has
    // lastBlock + 2 entries; a write ending on a block boundary already takes the next block.
    if (buffer_.size() < static_cast<std::size_t>(lastBlock) + 2)
    {
        if (!buffer_.empty())
        {
            buffer_.pop_back();
        }
        while (buffer_.size() <= lastBlock)
        {
            buffer_.push_back(new (MEMORY_HINT_DEFAULT) std::uint8_t[m_blockSize]);
        }
        buffer_.push_back(nullptr);
    }
    m_size = std::max(m_size, end);
    if (m_size > m_blockSize)
    {
        // The content no longer fits the first block: there is no contiguous view any more.
        static_ = false;
    }

    const auto* bytes = static_cast<const std::uint8_t*>(src);
    std::uint32_t block = m_writePos / m_blockSize;
    std::uint32_t offset = m_writePos % m_blockSize;
    std::uint32_t done = 0;
    while (done < n)
    {
        const std::uint32_t piece = std::min(n - done, m_blockSize - offset);
        std::memcpy(buffer_[block] + offset, bytes + done, piece);
        done += piece;
        ++block;
        offset = 0;
    }
    m_writePos = end;
    return n;
}

void StreamBuffer::seek(std::uint32_t pos)
{
    m_readPos = std::min(pos, m_size);
}

std::uint32_t StreamBuffer::tell() const
{
    return m_readPos;
}

void StreamBuffer::skip(std::uint32_t n)
{
    const std::uint32_t room = m_size - m_readPos;
    m_readPos += std::min(n, room);
}

void StreamBuffer::seekWrite(std::uint32_t pos)
{
    m_writePos = std::min(pos, m_size);
}

std::uint32_t StreamBuffer::tellWrite() const
{
    return m_writePos;
}

std::uint32_t StreamBuffer::size(int block) const
{
    if (block < 0)
    {
        return 0;
    }
    const std::uint64_t start = static_cast<std::uint64_t>(block) * m_blockSize;
    if (start >= m_size)
    {
        return 0;
    }
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(m_blockSize, m_size - start));
}

void StreamBuffer::freeBlocks()
{
    for (std::uint8_t* block : buffer_)
    {
        CustomFree(block);
    }
    buffer_.clear();
}

void StreamBuffer::clear()
{
    freeBlocks();
    m_blockSize = DEFAULT_BLOCK_SIZE;
    m_size = 0;
    m_readPos = 0;
    m_writePos = 0;
    static_ = false;
}

void StreamBuffer::expand(std::uint32_t n)
{
    freeBlocks();
    m_readPos = 0;
    m_writePos = 0;
    static_ = true;
    m_size = n;
    if (n == 0)
    {
        // A block size of 0 would leave nothing to grow by: an empty stream keeps the default.
        m_blockSize = DEFAULT_BLOCK_SIZE;
        return;
    }
    m_blockSize = n;
    buffer_.push_back(new (MEMORY_HINT_DEFAULT) std::uint8_t[n]);
    buffer_.push_back(nullptr);
}

const std::uint8_t* StreamBuffer::data() const
{
    if (!static_)
    {
        ReportAssertFailure("static_", __FILE__, __LINE__);
        return nullptr;
    }
    return buffer_.empty() ? nullptr : buffer_[0];
}
