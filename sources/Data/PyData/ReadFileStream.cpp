#include "Data/PyData/ReadFileStream.h"

#include "Core/Application/Application.h"
#include "Utils/Singleton.h"
#include "Utils/StreamBuffer.h"

#include "ferrix/IDevice.h"
#include "ferrix/io/CFileSystem.h"
#include "ferrix/io/IReadFile.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace
{

std::uint32_t ClampedSize(long size)
{
    if (size <= 0)
    {
        return 0;
    }
    return static_cast<std::uint32_t>(std::min<unsigned long>(
        static_cast<unsigned long>(size), std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace

ReadFileStream::ReadFileStream(boost::intrusive_ptr<ferrix::io::IReadFile> file)
    : m_file(std::move(file)), m_size(ClampedSize(m_file->getSize()))
{
}

ReadFileStream::~ReadFileStream() = default;

std::uint32_t ReadFileStream::size() const
{
    return m_size;
}

std::uint32_t ReadFileStream::peek(void* dst, std::uint32_t n) const
{
    const long position = m_file->getPos();
    const ferrix::core::s32 got = m_file->read(dst, n);
    (void)m_file->seek(position);
    return got > 0 ? static_cast<std::uint32_t>(got) : 0;
}

std::uint32_t ReadFileStream::read(void* dst, std::uint32_t n)
{
    const ferrix::core::s32 got = m_file->read(dst, n);
    return got > 0 ? static_cast<std::uint32_t>(got) : 0;
}

std::uint32_t ReadFileStream::write(const void*, std::uint32_t)
{
    return 0;
}

void ReadFileStream::seek(std::uint32_t pos)
{
    (void)m_file->seek(static_cast<long>(std::min(pos, m_size)));
}

std::uint32_t ReadFileStream::tell() const
{
    return ClampedSize(m_file->getPos());
}

void ReadFileStream::skip(std::uint32_t n)
{
    const std::uint64_t target = std::uint64_t{tell()} + n;
    seek(static_cast<std::uint32_t>(std::min<std::uint64_t>(target, m_size)));
}

std::unique_ptr<IStreamBase> ReadWholeFile(boost::intrusive_ptr<ferrix::io::IReadFile> file)
{
    if (file == nullptr)
    {
        return nullptr;
    }
    // Records read a few bytes at a time: parsing from memory keeps a large table file inside one
    // frame's budget, where a file read per field would not.
    ReadFileStream fileStream(std::move(file));
    return std::make_unique<StreamBuffer>(&fileStream);
}

std::unique_ptr<IStreamBase> OpenPyDataResource(const char* path)
{
    ferrix::IDevice* device = Singleton<Application>::s_inst.m_device.get();
    if (device == nullptr || device->getFileSystem() == nullptr)
    {
        return nullptr;
    }
    return ReadWholeFile(device->getFileSystem()->createAndOpenFile(path));
}
