// The login file's reader and writer. The mode is checked on the open file, so the file read is
// the file checked.
#include "Orbnet/OrbnetProfileFile.h"

#include "Orbnet/OrbnetPort.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr std::size_t HEADER_BYTES = sizeof(ORBNET_PROFILE_HEADER);
constexpr std::size_t FLAG_OFFSET = HEADER_BYTES;
constexpr std::size_t NAME_OFFSET = FLAG_OFFSET + 1;
constexpr std::size_t PASSWORD_OFFSET = NAME_OFFSET + ORBNET_PROFILE_TEXT_BYTES;

void Clear(OrbnetProfile& profile)
{
    profile.keepPassword = false;
    explicit_bzero(profile.userName, sizeof(profile.userName));
    explicit_bzero(profile.password, sizeof(profile.password));
}

/// The name the log lines give the file: its last path component.
const char* FileName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path.c_str() : path.c_str() + slash + 1;
}

/// Reads up to size bytes; the count read.
std::size_t ReadUpTo(int fd, char* bytes, std::size_t size)
{
    std::size_t have = 0;
    while (have < size)
    {
        const ssize_t got = read(fd, bytes + have, size - have);
        if (got <= 0)
        {
            break;
        }
        have += static_cast<std::size_t>(got);
    }
    return have;
}

/// The damaged field of a profile of have bytes, or null when it is sound.
const char* DamagedField(const char* bytes, std::size_t have)
{
    if (have < HEADER_BYTES || std::memcmp(bytes, ORBNET_PROFILE_HEADER, HEADER_BYTES) != 0)
    {
        return "header";
    }
    if (have != ORBNET_PROFILE_BYTES)
    {
        return "size";
    }
    if (bytes[FLAG_OFFSET] != 0 && bytes[FLAG_OFFSET] != 1)
    {
        return "password flag";
    }
    if (bytes[NAME_OFFSET + ORBNET_PROFILE_TEXT_BYTES - 1] != 0)
    {
        return "user name";
    }
    if (bytes[PASSWORD_OFFSET + ORBNET_PROFILE_TEXT_BYTES - 1] != 0)
    {
        return "password";
    }
    return nullptr;
}

}  // namespace

OrbnetProfile::~OrbnetProfile()
{
    Clear(*this);
}

bool OrbnetWriteProfile(const std::string& path, const OrbnetProfile& profile)
{
    char bytes[ORBNET_PROFILE_BYTES] = {};
    std::memcpy(bytes, ORBNET_PROFILE_HEADER, HEADER_BYTES);
    bytes[FLAG_OFFSET] = profile.keepPassword ? 1 : 0;
    std::memcpy(bytes + NAME_OFFSET, profile.userName,
                strnlen(profile.userName, ORBNET_PROFILE_TEXT_BYTES - 1));
    if (profile.keepPassword)
    {
        std::memcpy(bytes + PASSWORD_OFFSET, profile.password,
                    strnlen(profile.password, ORBNET_PROFILE_TEXT_BYTES - 1));
    }
    const bool saved = OB_API_FILE_REPLACE(path, bytes, sizeof(bytes));
    explicit_bzero(bytes, sizeof(bytes));
    if (!saved)
    {
        OB_DEBUG_OUT("SaveProfile(), Error creating file %s \n", FileName(path));
    }
    return saved;
}

bool OrbnetReadProfile(const std::string& path, OrbnetProfile& profile)
{
    Clear(profile);
    const int fd = path.empty() ? -1 : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        return false;
    }
    struct stat status = {};
    if (fstat(fd, &status) != 0 || (status.st_mode & 077) != 0)
    {
        close(fd);
        OB_DEBUG_OUT("LoadProfile(), File %s refused: readable by others \n", FileName(path));
        return false;
    }
    // One byte more than a profile shows a longer file.
    char bytes[ORBNET_PROFILE_BYTES + 1] = {};
    const std::size_t have = ReadUpTo(fd, bytes, sizeof(bytes));
    close(fd);
    const char* damaged = DamagedField(bytes, have);
    if (damaged == nullptr)
    {
        profile.keepPassword = bytes[FLAG_OFFSET] == 1;
        std::memcpy(profile.userName, bytes + NAME_OFFSET, ORBNET_PROFILE_TEXT_BYTES);
        if (profile.keepPassword)
        {
            std::memcpy(profile.password, bytes + PASSWORD_OFFSET, ORBNET_PROFILE_TEXT_BYTES);
        }
    }
    else
    {
        OB_DEBUG_OUT("LoadProfile(), File %s refused: bad %s \n", FileName(path), damaged);
    }
    explicit_bzero(bytes, sizeof(bytes));
    return damaged == nullptr;
}
