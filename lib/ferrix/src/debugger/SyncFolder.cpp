// Writes into the synchronisation folder walk it by descriptor: each folder is opened relative
// to the one before with O_NOFOLLOW | O_DIRECTORY, and the last name is created, renamed over
// or removed relative to its folder without being followed. A link planted anywhere on the way,
// whoever planted it and whenever, therefore ends the walk instead of leading outside.
#include "SyncFolder.h"

#include "PacketReader.h"
#include "ferrix/os/Printer.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace ferrix::debugger
{
namespace
{

constexpr mode_t FOLDER_MODE = 0775;
constexpr mode_t FILE_MODE = 0664;
constexpr const char* PART_SUFFIX = ".sync-part";

/// An open descriptor, closed when it goes.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
        {
            ::close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

void refuse(const std::string& root, std::string_view relative, const char* why)
{
    os::Printer::logf(ELL_ERROR, "debugger: synchronised path %s%s refused: %s", root.c_str(),
                      printable(relative).c_str(), why);
}

/// The folder holding the last name of relative, opened without following any link, and that
/// name; an invalid descriptor (logged) when the walk fails.
Descriptor openParent(const std::string& root, std::string_view relative, std::string& leaf)
{
    std::vector<std::string_view> names;
    for (std::size_t at = 0; at <= relative.size();)
    {
        std::size_t end = relative.find('/', at);
        end = end == std::string_view::npos ? relative.size() : end;
        if (end > at)
        {
            names.push_back(relative.substr(at, end - at));
        }
        at = end + 1;
    }
    for (std::string_view name : names)
    {
        if (name == "." || name == "..")
        {
            refuse(root, relative, "\".\" and \"..\" are not allowed");
            return Descriptor();
        }
    }
    if (names.empty())
    {
        refuse(root, relative, "it names no file");
        return Descriptor();
    }
    std::string top = root;
    while (top.size() > 1 && top.back() == '/')
    {
        top.pop_back();
    }
    Descriptor folder(::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.get() < 0)
    {
        refuse(root, relative, "the synchronisation folder cannot be opened");
        return Descriptor();
    }
    for (std::size_t i = 0; i + 1 < names.size(); ++i)
    {
        const std::string name(names[i]);
        Descriptor next(
            ::openat(folder.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next.get() < 0)
        {
            refuse(root, relative,
                   errno == ENOENT ? "a folder on the way is missing"
                                   : "a folder on the way is a link or not a folder");
            return Descriptor();
        }
        folder = std::move(next);
    }
    leaf = names.back();
    return folder;
}

/// The kind of name in folder without following it: a stat mode, 0 when it is missing.
mode_t kindOf(int folder, const std::string& name)
{
    struct stat info;
    return ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 ? info.st_mode : 0;
}

bool writeAll(int fd, const core::u8* bytes, std::size_t size)
{
    while (size > 0)
    {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
        {
            continue;
        }
        if (written <= 0)
        {
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

bool syncWriteFile(const std::string& root, std::string_view relative, const core::u8* bytes,
                   std::size_t size)
{
    std::string leaf;
    const Descriptor folder = openParent(root, relative, leaf);
    if (folder.get() < 0)
    {
        return false;
    }
    const mode_t kind = kindOf(folder.get(), leaf);
    if (kind != 0 && !S_ISREG(kind))
    {
        refuse(root, relative, S_ISLNK(kind) ? "it is a link" : "it is not a file");
        return false;
    }
    const std::string part = "." + leaf + PART_SUFFIX;
    (void)::unlinkat(folder.get(), part.c_str(), 0);
    const Descriptor file(::openat(folder.get(), part.c_str(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                   FILE_MODE));
    const bool written = file.get() >= 0 && writeAll(file.get(), bytes, size) &&
                         ::fsync(file.get()) == 0 &&
                         ::renameat(folder.get(), part.c_str(), folder.get(), leaf.c_str()) == 0;
    if (!written)
    {
        const int error = errno;
        (void)::unlinkat(folder.get(), part.c_str(), 0);
        refuse(root, relative, std::strerror(error));
    }
    return written;
}

bool syncMakeFolder(const std::string& root, std::string_view relative)
{
    std::string leaf;
    const Descriptor folder = openParent(root, relative, leaf);
    if (folder.get() < 0)
    {
        return false;
    }
    if (::mkdirat(folder.get(), leaf.c_str(), FOLDER_MODE) == 0)
    {
        return true;
    }
    const int error = errno;
    const mode_t kind = kindOf(folder.get(), leaf);
    if (error == EEXIST && S_ISDIR(kind))
    {
        return true;
    }
    refuse(root, relative, S_ISLNK(kind) ? "it is a link" : std::strerror(error));
    return false;
}

bool syncRemove(const std::string& root, std::string_view relative)
{
    std::string leaf;
    const Descriptor folder = openParent(root, relative, leaf);
    if (folder.get() < 0)
    {
        return false;
    }
    const mode_t kind = kindOf(folder.get(), leaf);
    if (::unlinkat(folder.get(), leaf.c_str(), S_ISDIR(kind) ? AT_REMOVEDIR : 0) != 0)
    {
        refuse(root, relative, std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace ferrix::debugger
