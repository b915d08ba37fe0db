// The flash player's files, served from memory. Names come from movies (hostile input): each is
// resolved with every link and ".." taken into account and must land inside the bundle folder;
// only regular files are read, whole, and a file that does not read back at its full size is
// refused rather than handed over short. Writes and seeks outside a file report failure rather
// than success without acting. Font names map to font files of the bundle the same way.
#include "Game/Menus/MenuFileSystem.h"

#include "ferrix/os/Printer.h"
#include "quire/fileHooks.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

std::string MenuFileSystem::s_root;
std::function<std::int32_t()> MenuFileSystem::s_language;

namespace
{

constexpr int SEEK_NULL_RECORD = 4;
// A seek outside the file is refused (the position stays) and said to the caller.
constexpr int SEEK_REFUSED = -1;

// The game languages whose text every movie font draws with one font of the language.
constexpr std::int32_t LANGUAGE_JAPANESE = 4;
constexpr std::int32_t LANGUAGE_KOREAN = 5;
constexpr std::int32_t LANGUAGE_CHINESE = 6;

/// The device fonts a movie may name, by style (plain, italic, bold, bold italic); the bundle
/// holds metric-compatible faces under these names.
struct DeviceFont
{
    const char* name;
    const char* files[4];
};

constexpr DeviceFont DEVICE_FONTS[] = {
    {"_sans",
     {"Helvetica.ttf", "HelveticaOblique.ttf", "HelveticaBold.ttf", "HelveticaBoldOblique.ttf"}},
    {"_serif",
     {"TimesNewRoman.ttf", "TimesNewRomanItalic.ttf", "TimesNewRomanBold.ttf",
      "TimesNewRomanBoldItalic.ttf"}},
    {"_typewriter",
     {"Courier.ttf", "CourierOblique.ttf", "CourierBold.ttf", "CourierBoldOblique.ttf"}},
};
constexpr char DEVICE_FONT_FOLDER[] = "System/Library/Fonts/Cache/";
constexpr char SYMBOL_FONT[] = "data/menus/SCT_Font_3.fnt";
constexpr char ARIAL_FONT[] = "data/wqy-zenhei.ttf";

/// One open file: its whole contents and the read position, 0 to the size.
struct MenuFile
{
    std::vector<unsigned char> data;
    int position = 0;

    int Size() const { return static_cast<int>(data.size()); }
};

MenuFile* AsFile(void* record)
{
    return static_cast<MenuFile*>(record);
}

/// The canonical path of path, or empty when it does not exist.
std::string Canonical(const std::string& path)
{
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
    {
        return std::string();
    }
    std::string result(resolved);
    std::free(resolved);
    return result;
}

/// Reads the regular file at path whole; false with a log line on any failure.
bool ReadWhole(const std::string& path, const char* name, std::vector<unsigned char>* to)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info
    {
    };
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > INT_MAX)
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR, "MenuFileSystem: cannot read \"%s\": %s", name,
                                  fd < 0 ? std::strerror(errno) : "not a readable file");
        if (fd >= 0)
        {
            close(fd);
        }
        return false;
    }
    to->resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < to->size())
    {
        const ssize_t got = read(fd, to->data() + done, to->size() - done);
        if (got <= 0)
        {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    close(fd);
    if (done != to->size())
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR, "MenuFileSystem: \"%s\" read %zu of %zu bytes",
                                  name, done, to->size());
        return false;
    }
    return true;
}

}  // namespace

bool MenuFileSystem::SetRoot(const std::string& folder)
{
    const std::string root = Canonical(folder);
    struct stat info
    {
    };
    if (root.empty() || stat(root.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR, "MenuFileSystem: \"%s\" is not a folder",
                                  folder.c_str());
        return false;
    }
    s_root = root;
    return true;
}

const std::string& MenuFileSystem::GetRoot()
{
    return s_root;
}

std::string MenuFileSystem::Resolve(const char* name)
{
    if (name == nullptr || *name == '\0' || s_root.empty())
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR, "MenuFileSystem: cannot open \"%s\"%s",
                                  name == nullptr ? "" : name,
                                  s_root.empty() ? ": no bundle folder set" : "");
        return std::string();
    }
    const std::string path = Locate(name);
    if (path.empty())
    {
        const bool exists =
            !Canonical(name[0] == '/' ? std::string(name) : s_root + "/" + name).empty();
        ferrix::os::Printer::logf(ferrix::ELL_ERROR, "MenuFileSystem: %s \"%s\"%s",
                                  exists ? "file" : "no file", name,
                                  exists ? " lies outside the bundle, refused" : "");
    }
    return path;
}

std::string MenuFileSystem::Locate(const char* name)
{
    if (name == nullptr || *name == '\0' || s_root.empty())
    {
        return std::string();
    }
    const std::string path = Canonical(name[0] == '/' ? std::string(name) : s_root + "/" + name);
    if (path.empty() || path.compare(0, s_root.size(), s_root) != 0 ||
        path.size() <= s_root.size() || path[s_root.size()] != '/')
    {
        return std::string();
    }
    return path;
}

void MenuFileSystem::SetLanguageSource(std::function<std::int32_t()> source)
{
    s_language = std::move(source);
}

std::int32_t MenuFileSystem::GetLanguage()
{
    return s_language ? s_language() : 0;
}

void* fs_open_func(const char* name, const char*)
{
    const std::string path = MenuFileSystem::Resolve(name);
    if (path.empty())
    {
        return nullptr;
    }
    auto* file = new MenuFile;
    if (!ReadWhole(path, name, &file->data))
    {
        delete file;
        return nullptr;
    }
    return file;
}

int fs_read_func(void* destination, int count, void* record)
{
    MenuFile* file = AsFile(record);
    if (file == nullptr || destination == nullptr || count <= 0)
    {
        return 0;
    }
    const int available = file->Size() - file->position;
    if (count > available)
    {
        count = available;
    }
    // An empty file has no bytes to point at.
    if (count <= 0)
    {
        return 0;
    }
    std::memcpy(destination, file->data.data() + file->position, static_cast<std::size_t>(count));
    file->position += count;
    return count;
}

// The player's files are read-only: nothing is written, and the caller is told so.
int fs_write_func(const void*, int, void*)
{
    return 0;
}

int fs_seek_func(int position, void* record)
{
    MenuFile* file = AsFile(record);
    if (file == nullptr)
    {
        return SEEK_NULL_RECORD;
    }
    if (position < 0 || position > file->Size())
    {
        return SEEK_REFUSED;
    }
    file->position = position;
    return 0;
}

int fs_seek_to_end_func(void* record)
{
    MenuFile* file = AsFile(record);
    if (file == nullptr)
    {
        return SEEK_NULL_RECORD;
    }
    file->position = file->Size();
    return 0;
}

int fs_tell_func(const void* record)
{
    const auto* file = static_cast<const MenuFile*>(record);
    return file == nullptr ? -1 : file->position;
}

bool fs_get_eof_func(void* record)
{
    MenuFile* file = AsFile(record);
    return file == nullptr || file->position >= file->Size();
}

int fs_close_func(void* record)
{
    delete AsFile(record);
    return 0;
}

// ---- Font mapping ----

namespace
{

/// The bundle file of a movie font name and style (relative), or empty.
std::string FontFileOf(const char* name, bool bold, bool italic)
{
    for (const DeviceFont& device : DEVICE_FONTS)
    {
        if (std::strcmp(name, device.name) == 0)
        {
            return std::string(DEVICE_FONT_FOLDER) +
                   device.files[(bold ? 2 : 0) + (italic ? 1 : 0)];
        }
    }
    if (std::strcmp(name, "Arial") == 0)
    {
        return ARIAL_FONT;
    }
    switch (MenuFileSystem::GetLanguage())
    {
        case LANGUAGE_JAPANESE:
            return "data/japanese.ttf";
        case LANGUAGE_KOREAN:
            return "data/nanumgothic.ttf";
        case LANGUAGE_CHINESE:
            return ARIAL_FONT;
        default:
            return "data/" + std::string(name) + ".ttf";
    }
}

}  // namespace

bool get_fontfile(const char* name, bool bold, bool italic, char* file, int fileSize)
{
    if (name == nullptr || file == nullptr || fileSize <= 0)
    {
        return false;
    }
    std::string path;
    if (std::strcmp(name, "Symbol") == 0)
    {
        // The bitmap font is named even when absent: its provider logs the failed open.
        path = MenuFileSystem::GetRoot() + "/" + SYMBOL_FONT;
    }
    else
    {
        path = MenuFileSystem::Locate(FontFileOf(name, bold, italic).c_str());
    }
    if (path.empty() || MenuFileSystem::GetRoot().empty() ||
        path.size() >= static_cast<std::size_t>(fileSize))
    {
        return false;
    }
    std::memcpy(file, path.c_str(), path.size() + 1);
    return true;
}
