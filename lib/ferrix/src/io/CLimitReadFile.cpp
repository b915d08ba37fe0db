#include "io/CLimitReadFile.h"

#include "ferrix/memory/allocHooks.h"

namespace ferrix::io
{

CLimitReadFile::CLimitReadFile(IReadFile* file, long areaSize, const char* name)
    : CLimitReadFile(file, areaSize, name, nullptr)
{
}

CLimitReadFile::CLimitReadFile(IReadFile* file, long areaSize, const char* name,
                               const char* fullPath, E_SOURCE source)
    : m_fileName(name != nullptr ? name : ""), m_areaSize(areaSize < 0 ? 0 : areaSize)
{
    if (file != nullptr && source == E_SOURCE::SHARE)
    {
        m_file = file;
    }
    else
    {
        m_file = file != nullptr ? file->clone() : nullptr;
    }
    if (m_file != nullptr)
    {
        m_areaStart = m_file->getPos();
        m_areaEnd = m_areaStart + m_areaSize;
        m_position = m_areaStart;
        (void)m_file->seek(m_areaStart);
    }
    if (fullPath != nullptr)
    {
        m_fullPath = fullPath;
    }
    else if (file != nullptr)
    {
        m_fullPath = file->getFullPath();
        m_fullPath += '/';
        m_fullPath += m_fileName;
    }
    else
    {
        m_fullPath = m_fileName;
    }
}

CLimitReadFile::~CLimitReadFile() = default;

core::s32 CLimitReadFile::read(void* buffer, core::u32 count)
{
    if (m_file == nullptr)
    {
        return 0;
    }
    if (m_file->getPos() != m_position && !m_file->seek(m_position))
    {
        return 0;
    }
    if (m_position >= m_areaEnd)
    {
        return 0;
    }
    const long left = m_areaEnd - m_position;
    const core::u32 amount = static_cast<long>(count) > left ? static_cast<core::u32>(left) : count;
    const core::s32 got = m_file->read(buffer, amount);
    if (got > 0)
    {
        m_position += got;
    }
    return got;
}

bool CLimitReadFile::readAsync(void* buffer, core::u32 count, AsyncReadCallback callback,
                               void* userData)
{
    return readAsync(buffer, count, getPos(), callback, userData);
}

bool CLimitReadFile::readAsync(void* buffer, core::u32 count, long offset,
                               AsyncReadCallback callback, void* userData)
{
    const long target = m_areaStart + offset;
    if (m_file == nullptr || offset < 0 || target >= m_areaEnd)
    {
        return false;
    }
    m_position = target;
    const long left = m_areaEnd - target;
    const core::u32 amount = static_cast<long>(count) > left ? static_cast<core::u32>(left) : count;
    const bool started = m_file->readAsync(buffer, amount, target, callback, userData);
    m_position += amount;
    return started;
}

bool CLimitReadFile::seek(long position, bool relative)
{
    if (m_file == nullptr)
    {
        return false;
    }
    long target;
    if (relative)
    {
        target = m_position + position;
        target = target > m_areaEnd ? m_areaEnd : target;
    }
    else
    {
        target = m_areaStart + position;
        if (target > m_areaEnd)
        {
            return false;
        }
    }
    if (target < m_areaStart)
    {
        return false;
    }
    m_position = target;
    return m_file->seek(m_position);
}

boost::intrusive_ptr<IReadFile> CLimitReadFile::clone() const
{
    if (m_file == nullptr)
    {
        return nullptr;
    }
    boost::intrusive_ptr<IReadFile> underlying = m_file->clone();
    if (underlying == nullptr)
    {
        return nullptr;
    }
    const boost::intrusive_ptr<CLimitReadFile> copy =
        adopt(new (memory::EMH_DEFAULT) CLimitReadFile());
    copy->m_fileName = m_fileName;
    copy->m_fullPath = m_fullPath;
    copy->m_areaSize = m_areaSize;
    copy->m_areaStart = m_areaStart;
    copy->m_areaEnd = m_areaEnd;
    copy->m_file = std::move(underlying);
    copy->m_position = m_position;
    return copy;
}

boost::intrusive_ptr<IReadFile> createLimitReadFile(const char* fileName, IReadFile* file,
                                                    long areaSize)
{
    return adopt(new (memory::EMH_DEFAULT) CLimitReadFile(file, areaSize, fileName));
}

}  // namespace ferrix::io
