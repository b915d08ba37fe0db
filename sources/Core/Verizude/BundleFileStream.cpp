#include "Core/Verizude/BundleFileStream.h"

#include "Core/Verizude/FileSystemBase.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <sys/stat.h>

namespace
{

std::uint32_t Clamped(long long value)
{
    if (value <= 0)
    {
        return 0;
    }
    return static_cast<std::uint32_t>(std::min<long long>(
        value, static_cast<long long>(std::numeric_limits<std::uint32_t>::max())));
}

}  // namespace

BundleFileStream::BundleFileStream(boost::intrusive_ptr<ferrix::io::CFile> file, bool forWriting)
    : m_file(std::move(file)), m_forWriting(forWriting)
{
}

std::uint32_t BundleFileStream::size() const
{
    struct stat info = {};
    std::fflush(m_file->getStream());
    return fstat(fileno(m_file->getStream()), &info) == 0 ? Clamped(info.st_size) : 0;
}

std::uint32_t BundleFileStream::peek(void* dst, std::uint32_t n) const
{
    std::FILE* stream = m_file->getStream();
    const long start = std::ftell(stream);
    const std::uint32_t got = dst != nullptr && start >= 0
                                  ? static_cast<std::uint32_t>(std::fread(dst, 1, n, stream))
                                  : 0;
    FileSystemBase::decodeObfuscatedData(start, dst, got, *m_file);
    (void)std::fseek(stream, start, SEEK_SET);
    return got;
}

std::uint32_t BundleFileStream::read(void* dst, std::uint32_t n)
{
    const std::uint32_t got = peek(dst, n);
    skip(got);
    return got;
}

std::uint32_t BundleFileStream::write(const void* src, std::uint32_t n)
{
    if (!m_forWriting || src == nullptr)
    {
        return 0;
    }
    std::FILE* stream = m_file->getStream();
    // Between a read and a write on one stream a positioning call is required.
    (void)std::fseek(stream, 0, SEEK_CUR);
    return static_cast<std::uint32_t>(std::fwrite(src, 1, n, stream));
}

void BundleFileStream::seek(std::uint32_t pos)
{
    (void)std::fseek(m_file->getStream(), static_cast<long>(pos), SEEK_SET);
}

std::uint32_t BundleFileStream::tell() const
{
    return Clamped(std::ftell(m_file->getStream()));
}

void BundleFileStream::skip(std::uint32_t n)
{
    seek(static_cast<std::uint32_t>(std::min<std::uint64_t>(
        std::uint64_t{tell()} + n, std::numeric_limits<std::uint32_t>::max())));
}
