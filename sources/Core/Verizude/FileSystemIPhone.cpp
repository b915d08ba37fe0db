#include "Core/Verizude/FileSystemIPhone.h"

#include "Core/Application/Application.h"
#include "Core/Verizude/SaveFileStream.h"
#include "Utils/EngineFileStream.h"
#include "Utils/Savegame.h"

#include "ferrix/IDevice.h"
#include "ferrix/os/Printer.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Saves: every operation works relative to a descriptor of the save folder (the *at calls) with
// O_NOFOLLOW, so a name can only ever reach an entry of that folder itself: a link planted in the
// folder is neither followed nor listed, and a FIFO or device is refused before it could block.
// Bundle files open through the engine, which maps their names and unscrambles their first
// bytes; their names are held to the bundle and save folders by the name rules' check.

namespace
{

/// The longest save name: the ".bak" and ".tmp" companions must still fit a file name.
constexpr std::size_t MAX_SAVE_NAME_BYTES = 250;
/// Permission bits of a new save file (before the umask).
constexpr mode_t SAVE_FILE_MODE = 0644;
/// Bytes moved per step when a save is copied from the bundle.
constexpr std::uint32_t COPY_CHUNK_BYTES = 64 * 1024;

/// path made absolute and resolved, with a final "/"; empty for an empty path.
std::string FolderPath(const std::string& path)
{
    if (path.empty())
    {
        return std::string();
    }
    char resolved[PATH_MAX];
    std::string folder = realpath(path.c_str(), resolved) != nullptr ? resolved : path;
    if (folder.back() != '/')
    {
        folder += '/';
    }
    return folder;
}

void LogFileError(const char* name, const char* what)
{
    ferrix::os::Printer::logf(ferrix::ELL_ERROR, "save file \"%s\": %s: %s", name, what,
                              std::strerror(errno));
}

/// A descriptor closed at the end of the scope.
class ScopedDescriptor
{
public:
    explicit ScopedDescriptor(int descriptor) : m_descriptor(descriptor) {}
    ~ScopedDescriptor()
    {
        if (m_descriptor >= 0)
        {
            close(m_descriptor);
        }
    }
    ScopedDescriptor(const ScopedDescriptor&) = delete;
    ScopedDescriptor& operator=(const ScopedDescriptor&) = delete;

    int get() const { return m_descriptor; }

private:
    int m_descriptor;
};

bool IsRegularEntry(int folder, const char* name)
{
    struct stat info = {};
    return fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
}

/// Makes the save name of folder its ".bak" copy as well, so that the name holds a whole save
/// at every moment of a replacing write: the old copy goes, the copy becomes a second link to
/// the save, and the new file takes the name afterwards. On a file system without hard links
/// the save moves to the copy instead, and for that moment only the copy holds it (which the
/// slot list and the reader accept). Without the copy the new file still replaces the old one:
/// it is complete and synced.
void KeepAsBackup(int folder, const char* name)
{
    const std::string backup = std::string(name) + FileSystemIPhone::BACKUP_SUFFIX;
    if (unlinkat(folder, backup.c_str(), 0) != 0 && errno != ENOENT)
    {
        LogFileError(backup.c_str(), "cannot be replaced");
        return;
    }
    if (linkat(folder, name, folder, backup.c_str(), 0) == 0 || errno == ENOENT)
    {
        return;
    }
    if (renameat(folder, name, folder, backup.c_str()) != 0 && errno != ENOENT)
    {
        LogFileError(name, "cannot be kept as its backup");
    }
}

}  // namespace

FileSystemIPhone::FileSystemIPhone(const std::string& bundleRoot, const std::string& saveFolder)
    : m_folder(saveFolder),
      m_rootPath(FolderPath(bundleRoot)),
      m_resourcesPath(m_rootPath.empty() ? std::string() : m_rootPath + "data/"),
      m_scenePath(m_rootPath.empty() ? std::string() : m_rootPath + "data/scene/"),
      m_savePath(FolderPath(saveFolder))
{
    while (m_folder.size() > 1 && m_folder.back() == '/')
    {
        m_folder.pop_back();
    }
}

FileSystemIPhone::FileSystemIPhone()
    : FileSystemIPhone(Singleton<Application>::s_inst.m_bundleFolder,
                       Singleton<Application>::s_inst.m_saveFolder)
{
}

boost::intrusive_ptr<FileSystemIPhone> FileSystemIPhone::OfApplication()
{
    const ferrix::IDevice* device = Singleton<Application>::s_inst.m_device.get();
    if (auto* files =
            dynamic_cast<FileSystemIPhone*>(device != nullptr ? device->getFileSystem() : nullptr))
    {
        return boost::intrusive_ptr<FileSystemIPhone>(files);
    }
    return boost::intrusive_ptr<FileSystemIPhone>(new FileSystemIPhone());
}

// ---- Bundle files ----

std::unique_ptr<IStreamBase> FileSystemIPhone::_createHandle(const std::string& base,
                                                             const char* name, bool write,
                                                             bool append) const
{
    if (name == nullptr || name[0] == '\0')
    {
        return nullptr;
    }
    std::string path;
    if (name[0] == '#')
    {
        path = name + 1;
    }
    else
    {
        if (base.empty())
        {
            return nullptr;
        }
        path = name;
    }
    ToLowerCase(path.data(), 0, -1);
    if (name[0] != '#')
    {
        path = base + path;
    }
    if (!IsInsideGameFolders(path.c_str()))
    {
        ferrix::os::Printer::log("File outside the game's folders refused", path.c_str(),
                                 ferrix::ELL_ERROR);
        return nullptr;
    }
    const char* mode = !write ? "rb" : append ? "a+b" : "w+b";
    // One opened file under the read file and the write file: the stream has one position.
    const boost::intrusive_ptr<ferrix::io::CFile> file =
        ferrix::io::CFileSystem::open(path.c_str(), mode);
    boost::intrusive_ptr<ferrix::io::IReadFile> reader = ferrix::io::createReadFile(file);
    if (reader == nullptr)
    {
        return nullptr;
    }
    return std::make_unique<EngineFileStream>(std::move(reader),
                                              write ? ferrix::io::createWriteFile(file) : nullptr);
}

std::unique_ptr<IStreamBase> FileSystemIPhone::openFile(const char* name, bool write,
                                                        bool append) const
{
    return _createHandle(m_rootPath, name, write, append);
}

std::unique_ptr<IStreamBase> FileSystemIPhone::openResource(const char* name) const
{
    if (std::unique_ptr<IStreamBase> stream = _createHandle(m_resourcesPath, name, false, false))
    {
        return stream;
    }
    return _createHandle(m_scenePath, name, false, false);
}

std::unique_ptr<IStreamBase> FileSystemIPhone::openTraceFile(const char* name) const
{
    if (!IsPlainSaveName(name))
    {
        return nullptr;
    }
    return _createHandle(m_savePath, name, true, true);
}

bool FileSystemIPhone::doesFileExists(const char* name) const
{
    return openFile(name, false, false) != nullptr;
}

bool FileSystemIPhone::doesResourceExists(const char* name) const
{
    return openResource(name) != nullptr;
}

bool FileSystemIPhone::copySavefile(const char* name) const
{
    if (!IsPlainSaveName(name))
    {
        return false;
    }
    {
        // The player's own save is never replaced by the bundle's.
        const ScopedDescriptor folder(OpenFolder("copy a save"));
        struct stat info = {};
        if (folder.get() < 0 || fstatat(folder.get(), name, &info, AT_SYMLINK_NOFOLLOW) == 0 ||
            errno != ENOENT)
        {
            return false;
        }
    }
    const std::unique_ptr<IStreamBase> source = openFile(name, false, false);
    if (source == nullptr)
    {
        return false;
    }
    std::unique_ptr<SaveFileStream> copy = openReplacement(name);
    if (copy == nullptr)
    {
        return false;
    }
    std::uint32_t left = source->size();
    std::vector<std::uint8_t> chunk(std::min(left, COPY_CHUNK_BYTES));
    while (left > 0)
    {
        const std::uint32_t got = source->read(chunk.data(), std::min(left, COPY_CHUNK_BYTES));
        if (got == 0 || copy->write(chunk.data(), got) != got)
        {
            LogFileError(name, "cannot be copied from the bundle");
            discardReplacement(copy, name);
            return false;
        }
        left -= got;
    }
    return commitReplacement(copy, name, false);
}

// ---- Saves ----

bool FileSystemIPhone::IsPlainSaveName(const char* name)
{
    if (name == nullptr)
    {
        return false;
    }
    const std::size_t length = std::strlen(name);
    return length != 0 && length <= MAX_SAVE_NAME_BYTES && std::strchr(name, '/') == nullptr &&
           std::strstr(name, "..") == nullptr && std::strcmp(name, ".") != 0;
}

int FileSystemIPhone::OpenFolder(const char* forWhat) const
{
    return OpenFolder(m_folder, forWhat);
}

int FileSystemIPhone::OpenFolder(const std::string& path, const char* forWhat)
{
    if (path.empty())
    {
        return -1;
    }
    const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR, "folder \"%s\": cannot be opened to %s: %s",
                                  path.c_str(), forWhat, std::strerror(errno));
    }
    return folder;
}

std::unique_ptr<SaveFileStream> FileSystemIPhone::openSavefile(const char* name,
                                                               bool forWriting) const
{
    if (!IsPlainSaveName(name))
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                  "save file \"%s\": not a plain file name, refused",
                                  name != nullptr ? name : "(null)");
        return nullptr;
    }
    Savegame::FlushJobs(name);
    const ScopedDescriptor folder(OpenFolder(forWriting ? "write a save" : "read a save"));
    if (folder.get() < 0)
    {
        return nullptr;
    }
    // Non-blocking only while opening, so that a FIFO in the folder cannot hang the game.
    const int flags = forWriting ? O_WRONLY | O_CREAT | O_TRUNC : O_RDONLY;
    const int descriptor =
        openat(folder.get(), name, flags | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, SAVE_FILE_MODE);
    if (descriptor < 0)
    {
        if (forWriting || errno != ENOENT)
        {
            LogFileError(name, forWriting ? "cannot be written" : "cannot be read");
        }
        return nullptr;
    }
    auto stream = std::make_unique<SaveFileStream>(descriptor, forWriting);
    struct stat info = {};
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode))
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR, "save file \"%s\": not a regular file", name);
        return nullptr;
    }
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    return stream;
}

std::unique_ptr<SaveFileStream> FileSystemIPhone::openReplacement(const char* name) const
{
    if (!IsPlainSaveName(name))
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                  "save file \"%s\": not a plain file name, refused",
                                  name != nullptr ? name : "(null)");
        return nullptr;
    }
    if (m_folder.empty())
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR, "save file \"%s\": no save folder to write to",
                                  name);
        return nullptr;
    }
    const ScopedDescriptor folder(OpenFolder("write a save"));
    if (folder.get() < 0)
    {
        return nullptr;
    }
    // A replacement left by a crash (or anything else under that name) goes first: the new one
    // is created exclusively.
    const std::string replacement = std::string(name) + REPLACEMENT_SUFFIX;
    unlinkat(folder.get(), replacement.c_str(), 0);
    const int descriptor =
        openat(folder.get(), replacement.c_str(),
               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, SAVE_FILE_MODE);
    if (descriptor < 0)
    {
        LogFileError(replacement.c_str(), "cannot be created");
        return nullptr;
    }
    return std::make_unique<SaveFileStream>(descriptor, true);
}

bool FileSystemIPhone::commitReplacement(std::unique_ptr<SaveFileStream>& replacement,
                                         const char* name, bool keepBackup) const
{
    const std::string replacementName = std::string(name) + REPLACEMENT_SUFFIX;
    if (!replacement->sync())
    {
        LogFileError(replacementName.c_str(), "cannot be synced");
        discardReplacement(replacement, name);
        return false;
    }
    replacement.reset();
    const ScopedDescriptor folder(OpenFolder("finish a save"));
    if (folder.get() < 0)
    {
        return false;
    }
    if (keepBackup)
    {
        KeepAsBackup(folder.get(), name);
    }
    if (renameat(folder.get(), replacementName.c_str(), folder.get(), name) != 0)
    {
        LogFileError(name, "cannot be replaced");
        unlinkat(folder.get(), replacementName.c_str(), 0);
        return false;
    }
    if (fsync(folder.get()) != 0)
    {
        LogFileError(name, "its folder cannot be synced");
        return false;
    }
    return true;
}

void FileSystemIPhone::discardReplacement(std::unique_ptr<SaveFileStream>& replacement,
                                          const char* name) const
{
    replacement.reset();
    const ScopedDescriptor folder(OpenFolder("drop an unfinished save"));
    if (folder.get() >= 0)
    {
        unlinkat(folder.get(), (std::string(name) + REPLACEMENT_SUFFIX).c_str(), 0);
    }
}

bool FileSystemIPhone::backupSavefile(const char* name, const char* backupName) const
{
    if (!IsPlainSaveName(name) || !IsPlainSaveName(backupName))
    {
        return false;
    }
    const ScopedDescriptor folder(OpenFolder("back up a save"));
    return folder.get() >= 0 && IsRegularEntry(folder.get(), name) &&
           renameat(folder.get(), name, folder.get(), backupName) == 0;
}

bool FileSystemIPhone::deleteSavefile(const char* name) const
{
    if (!IsPlainSaveName(name))
    {
        return false;
    }
    const ScopedDescriptor folder(OpenFolder("delete a save"));
    if (folder.get() < 0 || !IsRegularEntry(folder.get(), name))
    {
        return false;
    }
    if (unlinkat(folder.get(), name, 0) != 0)
    {
        LogFileError(name, "cannot be deleted");
        return false;
    }
    return true;
}

bool FileSystemIPhone::doesSavefileExists(const char* name) const
{
    return openSavefile(name, false) != nullptr;
}

bool FileSystemIPhone::isFileNewerThan(const char* a, const char* b) const
{
    struct stat infoA = {};
    struct stat infoB = {};
    if (a == nullptr || b == nullptr || stat(a, &infoA) != 0 || stat(b, &infoB) != 0)
    {
        return false;
    }
    return infoA.st_mtim.tv_sec != infoB.st_mtim.tv_sec
               ? infoA.st_mtim.tv_sec > infoB.st_mtim.tv_sec
               : infoA.st_mtim.tv_nsec > infoB.st_mtim.tv_nsec;
}

bool FileSystemIPhone::getSavefileTime(const char* name, std::int64_t& nanoseconds) const
{
    if (!IsPlainSaveName(name))
    {
        return false;
    }
    const ScopedDescriptor folder(OpenFolder("read a save date"));
    struct stat info = {};
    if (folder.get() < 0 || fstatat(folder.get(), name, &info, AT_SYMLINK_NOFOLLOW) != 0)
    {
        return false;
    }
    constexpr std::int64_t NANOSECONDS_PER_SECOND = 1000000000;
    nanoseconds = static_cast<std::int64_t>(info.st_mtim.tv_sec) * NANOSECONDS_PER_SECOND +
                  static_cast<std::int64_t>(info.st_mtim.tv_nsec);
    return true;
}

std::vector<std::string> FileSystemIPhone::ListFolder(const std::string& path)
{
    std::vector<std::string> names;
    const int folder = OpenFolder(path, "list its files");
    if (folder < 0)
    {
        return names;
    }
    // The listing owns the descriptor from here on.
    DIR* listing = fdopendir(folder);
    if (listing == nullptr)
    {
        close(folder);
        return names;
    }
    while (const dirent* entry = readdir(listing))
    {
        if (IsRegularEntry(folder, entry->d_name))
        {
            names.emplace_back(entry->d_name);
        }
    }
    closedir(listing);
    std::sort(names.begin(), names.end());
    return names;
}

void FileSystemIPhone::getFilesMatching(const char* text, std::vector<std::string>& names) const
{
    if (text == nullptr)
    {
        return;
    }
    for (std::string& name : ListFolder(m_folder))
    {
        if (name.find(text) != std::string::npos)
        {
            names.push_back(std::move(name));
        }
    }
}

void FileSystemIPhone::getFilesMatching(const char* folder, const char* text,
                                        std::vector<std::string>& names) const
{
    if (folder == nullptr || text == nullptr)
    {
        return;
    }
    if (!IsInsideGameFolders(folder))
    {
        ferrix::os::Printer::log("Folder outside the game's folders refused", folder,
                                 ferrix::ELL_ERROR);
        return;
    }
    for (std::string& name : ListFolder(folder))
    {
        if (name.find(text) != std::string::npos)
        {
            names.push_back(std::move(name));
        }
    }
}

void FileSystemIPhone::getFiles(const char* pattern, std::vector<std::string>& names) const
{
    const char* star = pattern != nullptr ? std::strrchr(pattern, '*') : nullptr;
    if (star == nullptr)
    {
        return;
    }
    std::string folder(pattern, static_cast<std::size_t>(star - pattern));
    if (!folder.empty() && folder.back() == '/')
    {
        folder.pop_back();
    }
    if (!folder.empty() && folder != m_folder)
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                  "save folder \"%s\": \"%s\" lists another folder, refused",
                                  m_folder.c_str(), pattern);
        return;
    }
    const char* dot = std::strrchr(star, '.');
    if (dot == nullptr)
    {
        return;  // no extension to end with: nothing is kept
    }
    const std::string ending = dot;
    for (std::string& name : ListFolder(m_folder))
    {
        if (name.size() > ending.size() &&
            name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
        {
            names.push_back(std::move(name));
        }
    }
}
