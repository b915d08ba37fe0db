#include "io/CWriteFile.h"

#include "ferrix/io/CFileSystem.h"
#include "ferrix/memory/allocHooks.h"

#include <cstdint>
#include <utility>

namespace ferrix::io
{

CWriteFile::CWriteFile(const char* fileName, bool append)
    : m_fileName(fileName != nullptr ? fileName : "")
{
    if (m_fileName.empty())
    {
        return;
    }
    m_file = CFileSystem::open(m_fileName.c_str(), append ? "ab" : "wb");
    if (m_file == nullptr)
    {
        return;
    }
    m_fileSize = m_file->measureSize();
    (void)std::fseek(m_file->getStream(), 0, SEEK_SET);
}

CWriteFile::CWriteFile(boost::intrusive_ptr<CFile> file)
    : m_file(file != nullptr && file->getStream() != nullptr ? std::move(file) : nullptr)
{
    if (m_file == nullptr)
    {
        return;
    }
    m_fileName = m_file->getPath();
    m_fileSize = m_file->measureSize();
}

core::s32 CWriteFile::write(const void* buffer, core::u32 count)
{
    if (!isOpen() || buffer == nullptr)
    {
        return 0;
    }
    count = count > static_cast<core::u32>(INT32_MAX) ? static_cast<core::u32>(INT32_MAX) : count;
    return static_cast<core::s32>(std::fwrite(buffer, 1, count, m_file->getStream()));
}

void CWriteFile::flush()
{
    if (isOpen())
    {
        std::fflush(m_file->getStream());
    }
}

bool CWriteFile::seek(long position, bool relative)
{
    if (!isOpen())
    {
        return false;
    }
    return std::fseek(m_file->getStream(), position, relative ? SEEK_CUR : SEEK_SET) == 0;
}

long CWriteFile::getPos() const
{
    return isOpen() ? std::ftell(m_file->getStream()) : 0;
}

const char* CWriteFile::getFullPath() const
{
    return isOpen() ? m_file->getPath().c_str() : m_fileName.c_str();
}

boost::intrusive_ptr<IWriteFile> createWriteFile(const char* fileName, bool append)
{
    boost::intrusive_ptr<CWriteFile> file =
        adopt(new (memory::EMH_DEFAULT) CWriteFile(fileName, append));
    if (!file->isOpen())
    {
        return nullptr;
    }
    return file;
}

boost::intrusive_ptr<IWriteFile> createWriteFile(boost::intrusive_ptr<CFile> file)
{
    boost::intrusive_ptr<CWriteFile> write =
        adopt(new (memory::EMH_DEFAULT) CWriteFile(std::move(file)));
    if (!write->isOpen())
    {
        return nullptr;
    }
    return write;
}

}  // namespace ferrix::io
