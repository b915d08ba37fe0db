#include "io/CReadFile.h"

#include "ferrix/io/CFileSystem.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "io/FileNameScrambler.h"

#include <cerrno>
#include <cstdint>
#include <utility>

namespace ferrix::io
{

CAsyncReadQueue CReadFile::AsyncReads;

CReadFile::CReadFile(const char* fileName, bool scrambled)
    : m_fileName(fileName != nullptr ? fileName : ""), m_scrambled(scrambled)
{
    if (!m_fileName.empty())
    {
        m_file = CFileSystem::open(m_fileName.c_str(), "rb");
        adoptOpenedFile();
    }
}

CReadFile::CReadFile(boost::intrusive_ptr<CFile> file) : m_file(std::move(file))
{
    if (m_file != nullptr)
    {
        m_fileName = m_file->getPath();
    }
    adoptOpenedFile();
}

void CReadFile::adoptOpenedFile()
{
    if (m_file == nullptr || m_file->getStream() == nullptr)
    {
        m_file = nullptr;
        return;
    }
    m_fileSize = m_file->measureSize();
    m_scrambled = m_file->isScrambled();
    // Too short to carry the scrambled bytes: read as it is.
    if (m_fileSize < scrambler::SCRAMBLED_BYTE_COUNT)
    {
        m_scrambled = false;
    }
}

core::s32 CReadFile::read(void* buffer, core::u32 count)
{
    if (!isOpen() || buffer == nullptr)
    {
        return 0;
    }
    // The result is signed, so one call reads at most INT32_MAX bytes.
    count = count > static_cast<core::u32>(INT32_MAX) ? static_cast<core::u32>(INT32_MAX) : count;
    const long position = std::ftell(m_file->getStream());
    const std::size_t got = std::fread(buffer, 1, count, m_file->getStream());
    if (m_scrambled && position >= 0 && position < scrambler::SCRAMBLED_BYTE_COUNT)
    {
        scrambler::unscrambleFirstBytes(static_cast<core::u8*>(buffer), position,
                                        static_cast<long>(got));
    }
    return static_cast<core::s32>(got);
}

bool CReadFile::readAsync(void* buffer, core::u32 count, AsyncReadCallback callback, void* userData)
{
    return readAsync(buffer, count, getPos(), callback, userData);
}

bool CReadFile::readAsync(void* buffer, core::u32 count, long offset, AsyncReadCallback callback,
                          void* userData)
{
    int error = 0;
    if (!isOpen())
    {
        error = EBADF;
    }
    else if (offset < 0 || buffer == nullptr || count > static_cast<core::u32>(INT32_MAX))
    {
        error = EINVAL;
    }
    else if (AsyncReads.submit(this, buffer, count, offset, callback, userData))
    {
        return true;
    }
    else
    {
        error = EAGAIN;
    }
    // A read that cannot start reports at once, so that no caller waits for it forever.
    os::Printer::log("Could not start an asynchronous read", m_fileName.c_str(), ELL_ERROR);
    if (callback != nullptr)
    {
        callback(-1, error, this, userData);
    }
    return false;
}

bool CReadFile::seek(long position, bool relative)
{
    if (!isOpen())
    {
        return false;
    }
    return std::fseek(m_file->getStream(), position, relative ? SEEK_CUR : SEEK_SET) == 0;
}

boost::intrusive_ptr<IReadFile> CReadFile::clone() const
{
    if (!isOpen())
    {
        return nullptr;
    }
    const boost::intrusive_ptr<CReadFile> copy =
        adopt(new (memory::EMH_DEFAULT) CReadFile(m_file->getPath().c_str(), false));
    if (!copy->isOpen())
    {
        return nullptr;
    }
    copy->m_scrambled = m_scrambled;
    copy->seek(getPos());
    return copy;
}

long CReadFile::getPos() const
{
    return isOpen() ? std::ftell(m_file->getStream()) : 0;
}

const char* CReadFile::getFullPath() const
{
    return isOpen() ? m_file->getPath().c_str() : m_fileName.c_str();
}

boost::intrusive_ptr<IReadFile> createReadFile(const char* fileName)
{
    boost::intrusive_ptr<CReadFile> file =
        adopt(new (memory::EMH_DEFAULT) CReadFile(fileName, false));
    if (!file->isOpen())
    {
        return nullptr;
    }
    return file;
}

boost::intrusive_ptr<IReadFile> createReadFile(boost::intrusive_ptr<CFile> file)
{
    boost::intrusive_ptr<CReadFile> read =
        adopt(new (memory::EMH_DEFAULT) CReadFile(std::move(file)));
    if (!read->isOpen())
    {
        return nullptr;
    }
    return read;
}

core::u32 dispatchAsyncReads(bool waitForAll)
{
    return CReadFile::AsyncReads.dispatch(waitForAll);
}

}  // namespace ferrix::io
