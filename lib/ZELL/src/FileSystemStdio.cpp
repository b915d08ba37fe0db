// The standard I/O functions of the file layer and the creation of its file system.
#include "CZipReader.h"
#include "zell/FileSystemInterface.h"

#include <array>
#include <cstdio>

namespace zell
{
namespace
{

constexpr std::array<const char*, 12> OPEN_MODES = {"r",  "w",  "a",  "r+",  "w+",  "a+",
                                                    "rb", "wb", "ab", "r+b", "w+b", "a+b"};

}  // namespace

std::size_t readStdIO(void* buffer, std::size_t itemSize, std::size_t count, void* file)
{
    return std::fread(buffer, itemSize, count, static_cast<std::FILE*>(file));
}

std::size_t writeStdIO(const void* data, std::size_t itemSize, std::size_t count, void* file)
{
    return std::fwrite(data, itemSize, count, static_cast<std::FILE*>(file));
}

int seekStdIO(void* file, long offset, int origin)
{
    const int whence = origin == 2 ? SEEK_END : origin == 1 ? SEEK_CUR : SEEK_SET;
    return std::fseek(static_cast<std::FILE*>(file), offset, whence);
}

long tellStdIO(void* file)
{
    return std::ftell(static_cast<std::FILE*>(file));
}

void* openStdIO(const char* path, int accessMode)
{
    if (path == nullptr || accessMode < 0 || accessMode >= static_cast<int>(OPEN_MODES.size()))
    {
        return nullptr;
    }
    return std::fopen(path, OPEN_MODES[static_cast<std::size_t>(accessMode)]);
}

void closeStdIO(void* file)
{
    std::fclose(static_cast<std::FILE*>(file));
}

ZellIOFunctions FileSystemInterface::m_IOFunc = {readStdIO, writeStdIO, seekStdIO,
                                                 tellStdIO, openStdIO,  closeStdIO};

FileSystemInterface* ZellNewFileSystem()
{
    FileSystemInterface::m_IOFunc = {readStdIO, writeStdIO, seekStdIO,
                                     tellStdIO, openStdIO,  closeStdIO};
    return ZellNew<FileSystemStdio>();
}

}  // namespace zell
