#include "Core/TrophyManager/TrophyFile.h"

#include "ferrix/os/Printer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace TrophyFile
{

Bytes Encode(const std::set<int>& unlocked, int tableSize)
{
    Bytes bytes{};
    const int rows = std::min(tableSize, MAX_TROPHIES);
    for (int row : unlocked)
    {
        if (row >= 0 && row < rows)
        {
            bytes[static_cast<std::size_t>(row / 8)] |= static_cast<std::uint8_t>(1u << (row % 8));
        }
    }
    return bytes;
}

std::set<int> Decode(const Bytes& bytes, int tableSize)
{
    std::set<int> rows;
    for (int row = 0; row < std::min(tableSize, MAX_TROPHIES); ++row)
    {
        if ((bytes[static_cast<std::size_t>(row / 8)] >> (row % 8)) & 1u)
        {
            rows.insert(row);
        }
    }
    return rows;
}

bool Write(const std::string& path, const Bytes& bytes)
{
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool written = fd >= 0 &&
                   ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                   ::fsync(fd) == 0;
    if (fd >= 0)
    {
        written = ::close(fd) == 0 && written;
    }
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR, "Achievements file %s not written: %s",
                                  path.c_str(), std::strerror(errno));
        (void)std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool Read(const std::string& path, Bytes& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        return false;
    }
    Bytes read{};
    const std::size_t count = std::fread(read.data(), 1, read.size(), file);
    const bool longer = std::fgetc(file) != EOF;
    std::fclose(file);
    if (count != FILE_SIZE || longer)
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                  "Achievements file %s: size is not %zu bytes; ignored",
                                  path.c_str(), FILE_SIZE);
        return false;
    }
    bytes = read;
    return true;
}

}  // namespace TrophyFile
