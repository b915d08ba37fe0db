#include "io/CMemoryReadFile.h"

#include "ferrix/memory/allocHooks.h"

#include <cstring>

namespace ferrix::io
{

namespace
{

struct SFerrixFreeDeleter
{
    void operator()(void* memory) const { FerrixFree(memory); }
};

}  // namespace

CMemoryReadFile::CMemoryReadFile(void* memory, long size, const char* fileName,
                                 bool deleteWhenDropped)
    : m_buffer(static_cast<const core::u8*>(memory)),
      m_length(size < 0 ? 0 : size),
      m_fileName(fileName != nullptr ? fileName : "")
{
    if (deleteWhenDropped && memory != nullptr)
    {
        m_owner = boost::shared_ptr<void>(memory, SFerrixFreeDeleter());
    }
}

CMemoryReadFile::CMemoryReadFile(const CMemoryReadFile& other)
    : IReadFile(1),
      m_buffer(other.m_buffer),
      m_owner(other.m_owner),
      m_length(other.m_length),
      m_position(other.m_position),
      m_fileName(other.m_fileName)
{
}

core::s32 CMemoryReadFile::read(void* buffer, core::u32 count)
{
    long amount = static_cast<long>(count);
    if (m_position + amount > m_length)
    {
        amount = m_length - m_position;
    }
    if (amount <= 0 || buffer == nullptr)
    {
        return 0;
    }
    std::memcpy(buffer, m_buffer + m_position, static_cast<std::size_t>(amount));
    m_position += amount;
    return static_cast<core::s32>(amount);
}

bool CMemoryReadFile::readAsync(void* buffer, core::u32 count, AsyncReadCallback callback,
                                void* userData)
{
    const core::s32 got = read(buffer, count);
    if (callback != nullptr)
    {
        callback(got, got == 0 ? 1 : 0, this, userData);
    }
    return true;
}

bool CMemoryReadFile::readAsync(void* buffer, core::u32 count, long offset,
                                AsyncReadCallback callback, void* userData)
{
    // A refused seek leaves the position, and the read goes on from there.
    (void)seek(offset, false);
    return readAsync(buffer, count, callback, userData);
}

bool CMemoryReadFile::seek(long position, bool relative)
{
    const long target = relative ? m_position + position : position;
    if (target > m_length || target < 0)
    {
        return false;
    }
    m_position = target;
    return true;
}

boost::intrusive_ptr<IReadFile> CMemoryReadFile::clone() const
{
    return adopt(new (memory::EMH_DEFAULT) CMemoryReadFile(*this));
}

const void* CMemoryReadFile::getBuffer(long* position)
{
    if (position != nullptr)
    {
        *position = m_position;
    }
    return m_buffer;
}

boost::intrusive_ptr<IReadFile> createMemoryReadFile(void* memory, long size, const char* fileName,
                                                     bool deleteWhenDropped)
{
    return adopt(new (memory::EMH_DEFAULT)
                     CMemoryReadFile(memory, size, fileName, deleteWhenDropped));
}

}  // namespace ferrix::io
