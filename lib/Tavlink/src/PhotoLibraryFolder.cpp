// The picture folder is read without following what a hostile folder may hold: a name is only
// ever opened as an entry of the opened folder itself (openat with O_NOFOLLOW, no '/' in it),
// so neither a link nor "../" reaches outside, and the file must be plain and small enough
// before a byte of it is read. O_NONBLOCK keeps a FIFO named like a picture from blocking the
// open; it is refused by its type right after.
#include "Tavlink/PhotoLibraryFolder.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace
{

constexpr char PICTURE_SUFFIX[] = ".png";
constexpr std::size_t PICTURE_SUFFIX_LENGTH = sizeof(PICTURE_SUFFIX) - 1;

/// An open descriptor that closes itself.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
        {
            ::close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    [[nodiscard]] int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

bool IsPictureName(const std::string& name)
{
    if (name.size() <= PICTURE_SUFFIX_LENGTH)
    {
        return false;
    }
    std::string suffix = name.substr(name.size() - PICTURE_SUFFIX_LENGTH);
    std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return suffix == PICTURE_SUFFIX;
}

/// The folder opened as a folder; -1 (logged) when it cannot be.
int OpenFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
    {
        std::fprintf(stderr, "avatar: the picture folder %s cannot be read: %s\n", folder.c_str(),
                     std::strerror(errno));
    }
    return fd;
}

}  // namespace

std::vector<std::string> PhotoLibraryFolder::List() const
{
    std::vector<std::string> names;
    if (m_folder.empty())
    {
        return names;
    }
    const int fd = OpenFolder(m_folder);
    if (fd < 0)
    {
        return names;
    }
    DIR* listing = ::fdopendir(fd);
    if (listing == nullptr)
    {
        ::close(fd);
        return names;
    }
    bool cut = false;
    while (const dirent* entry = ::readdir(listing))
    {
        const std::string name = entry->d_name;
        if (!IsPictureName(name))
        {
            continue;
        }
        struct stat status = {};
        if (::fstatat(::dirfd(listing), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(status.st_mode))
        {
            std::fprintf(stderr, "avatar: %s/%s: not a plain file, left out\n", m_folder.c_str(),
                         name.c_str());
            continue;
        }
        if (names.size() == MAX_PICTURES)
        {
            cut = true;
            break;
        }
        names.push_back(name);
    }
    ::closedir(listing);
    if (cut)
    {
        std::fprintf(stderr, "avatar: %s: more than %zu pictures, the rest left out\n",
                     m_folder.c_str(), MAX_PICTURES);
    }
    std::sort(names.begin(), names.end());
    return names;
}

PictureFile PhotoLibraryFolder::Open(const std::string& name) const
{
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos)
    {
        std::fprintf(stderr, "avatar: %s/%s: not a name of the folder, refused\n", m_folder.c_str(),
                     name.c_str());
        return nullptr;
    }
    if (m_folder.empty())
    {
        return nullptr;
    }
    const Descriptor folder(OpenFolder(m_folder));
    if (folder.get() < 0)
    {
        return nullptr;
    }
    Descriptor file(
        ::openat(folder.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status = {};
    const char* refusal = nullptr;
    if (file.get() < 0)
    {
        refusal = errno == ELOOP ? "a link" : std::strerror(errno);
    }
    else if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
    {
        refusal = "not a plain file";
    }
    else if (static_cast<std::uintmax_t>(status.st_size) > MAX_PICTURE_BYTES)
    {
        refusal = "size above the limit";
    }
    if (refusal != nullptr)
    {
        std::fprintf(stderr, "avatar: %s/%s: %s, refused\n", m_folder.c_str(), name.c_str(),
                     refusal);
        return nullptr;
    }
    std::FILE* stream = ::fdopen(file.get(), "rb");
    if (stream == nullptr)
    {
        return nullptr;
    }
    (void)file.release();
    return PictureFile(stream);
}
