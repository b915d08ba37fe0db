#include "io/CMemoryWriteFile.h"

#include "ferrix/os/Printer.h"

#include <cstdint>
#include <cstring>

namespace ferrix::io
{

namespace
{

constexpr long MAX_POSITION = INT32_MAX;

}  // namespace

CMemoryWriteFile::CMemoryWriteFile(core::u32 initialCapacity)
{
    if (initialCapacity != 0)
    {
        m_buffer.reserve(initialCapacity);
    }
}

void CMemoryWriteFile::growTo(std::size_t size)
{
    if (size <= m_buffer.size())
    {
        return;
    }
    if (size > m_buffer.capacity())
    {
        m_buffer.reserve(size * 2);
    }
    m_buffer.resize(size, 0);
}

core::s32 CMemoryWriteFile::write(const void* buffer, core::u32 count)
{
    const long needed = static_cast<long>(m_position) + static_cast<long>(count);
    if (needed > MAX_POSITION || (buffer == nullptr && count != 0))
    {
        os::Printer::log("Memory write file refuses to grow past 2 GiB", "<memory>", ELL_ERROR);
        return 0;
    }
    growTo(static_cast<std::size_t>(needed));
    if (count != 0)
    {
        std::memcpy(m_buffer.data() + m_position, buffer, count);
    }
    m_position = static_cast<core::s32>(needed);
    return static_cast<core::s32>(count);
}

bool CMemoryWriteFile::seek(long position, bool relative)
{
    long target;
    if (relative)
    {
        target = static_cast<long>(m_position) + position;
        target = target < 0 ? 0 : target;
    }
    else
    {
        if (position < 0)
        {
            return false;
        }
        target = position;
    }
    if (target >= MAX_POSITION)
    {
        os::Printer::log("Memory write file refuses to seek past 2 GiB", "<memory>", ELL_ERROR);
        return false;
    }
    m_position = static_cast<core::s32>(target);
    if (static_cast<std::size_t>(target) > m_buffer.size())
    {
        growTo(static_cast<std::size_t>(target) + 1);
    }
    return true;
}

}  // namespace ferrix::io
