#include "ferrix/io/CFileSystem.h"

#include "ferrix/debugger/CDebugger.h"
#include "ferrix/io/IReadFile.h"
#include "ferrix/io/IWriteFile.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "io/CFileList.h"
#include "io/CPakReader.h"
#include "io/CUnZipReader.h"
#include "io/CZipReader.h"
#include "io/FileNameScrambler.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Opening order: the registered archives (zip, pack, folder, each in the order added), then the
// disk, then a zip file found along the requested path. Disk names pass through the file-name
// map, whose keys are normalised logical names.

namespace ferrix::io
{

char CFileSystem::WorkingDirectory[WORKING_DIRECTORY_SIZE] = {};

std::map<core::stringc, core::stringc, std::less<>,
         core::SAllocator<std::pair<const core::stringc, core::stringc>>>
    CFileSystem::ObfuscationMap;

namespace
{

/// Size of the buffer the debugger writes redirected names into.
constexpr std::size_t SYNCHRONIZED_NAME_SIZE = 512;

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

/// The map key for a requested name: no leading "./", no working directory, '/' separators.
core::stringc normaliseMapName(const char* name)
{
    const char* rest = name;
    if (rest[0] == '.' && isSeparator(rest[1]))
    {
        rest += 2;
    }
    const char* directory = CFileSystem::WorkingDirectory;
    const std::size_t directoryLength = std::strlen(directory);
    if (directoryLength > 0 && std::strncmp(rest, directory, directoryLength) == 0)
    {
        rest += directoryLength;
        if (!isSeparator(directory[directoryLength - 1]) && *rest != '\0')
        {
            ++rest;
        }
    }
    core::stringc normalised(rest);
    for (char& c : normalised)
    {
        c = c == '\\' ? '/' : c;
    }
    return normalised;
}

/// The debugger's synchronised copy of path, when it redirects path and the copy is there as
/// a plain file: names without a copy keep reading the resource itself.
bool synchronizedName(const char* path, core::stringc& out)
{
    const debugger::CDebugger* debugger = debugger::CDebugger::Instance;
    char buffer[SYNCHRONIZED_NAME_SIZE] = {};
    struct stat info;
    if (debugger == nullptr || !debugger->getSynchronizedFileName(path, buffer, sizeof(buffer)) ||
        lstat(buffer, &info) != 0 || !S_ISREG(info.st_mode))
    {
        return false;
    }
    out = buffer;
    return true;
}

/// The folder relative names are opened from: the one last changed to, else (read once) the
/// process's current directory.
const char* workingDirectory()
{
    char* const directory = CFileSystem::WorkingDirectory;
    if (directory[0] == '\0' && getcwd(directory, CFileSystem::WORKING_DIRECTORY_SIZE) == nullptr)
    {
        directory[0] = '\0';
        os::Printer::log("Working directory does not fit its buffer", ELL_ERROR);
    }
    return directory;
}

}  // namespace

CFileSystem::CFileSystem() : IFileSystem(0) {}

CFileSystem::~CFileSystem()
{
    clear();
}

// ---- Opening files ----

boost::intrusive_ptr<CFile> CFileSystem::open(const char* fileName, const char* mode)
{
    if (fileName == nullptr || mode == nullptr)
    {
        return nullptr;
    }
    core::stringc name(fileName);
    bool scrambled = false;
    if (!ObfuscationMap.empty())
    {
        const auto found = ObfuscationMap.find(normaliseMapName(fileName));
        if (found != ObfuscationMap.end())
        {
            name = found->second;
            scrambled = true;
        }
    }
    if (name.empty())
    {
        return nullptr;
    }
    core::stringc path;
    if (name.find(':') == core::stringc::npos && name[0] != '/' && WorkingDirectory[0] != '\0')
    {
        path = WorkingDirectory;
        if (!isSeparator(path.back()))
        {
            path += '/';
        }
        path += name;
    }
    else
    {
        path = name;
    }
    (void)synchronizedName(path.c_str(), path);
    std::FILE* stream = std::fopen(path.c_str(), mode);
    if (stream == nullptr)
    {
        return nullptr;
    }
    // A directory opens as a stream on this platform but is never a file.
    struct stat info;
    if (fstat(fileno(stream), &info) != 0 || S_ISDIR(info.st_mode))
    {
        std::fclose(stream);
        return nullptr;
    }
    return boost::intrusive_ptr<CFile>(new (memory::EMH_DEFAULT)
                                           CFile(stream, path.c_str(), scrambled));
}

core::stringc CFileSystem::getObfuscatedFileName(const char* fileName)
{
    core::stringc name(fileName != nullptr ? fileName : "");
    if (ObfuscationMap.empty() || fileName == nullptr)
    {
        return name;
    }
    const auto found = ObfuscationMap.find(normaliseMapName(fileName));
    return found != ObfuscationMap.end() ? found->second : name;
}

namespace
{

/// The first archive of readers that holds fileName opens it; null when none does.
template <class Readers>
boost::intrusive_ptr<IReadFile> openFromArchives(const Readers& readers, const char* fileName)
{
    for (const auto& reader : readers)
    {
        if (boost::intrusive_ptr<IReadFile> file = reader->openFile(fileName))
        {
            return file;
        }
    }
    return nullptr;
}

}  // namespace

boost::intrusive_ptr<IReadFile> CFileSystem::openDirect(const char* fileName)
{
    if (boost::intrusive_ptr<IReadFile> file = openFromArchives(m_zipReaders, fileName))
    {
        return file;
    }
    if (boost::intrusive_ptr<IReadFile> file = openFromArchives(m_pakReaders, fileName))
    {
        return file;
    }
    if (boost::intrusive_ptr<IReadFile> file = openFromArchives(m_folderReaders, fileName))
    {
        return file;
    }
    return createReadFile(fileName);
}

boost::intrusive_ptr<IReadFile> CFileSystem::openInsideZip(boost::intrusive_ptr<IReadFile> zipFile,
                                                           const char* memberPath)
{
    boost::intrusive_ptr<IReadFile> file = std::move(zipFile);
    const char* rest = memberPath;
    for (;;)
    {
        const char* slash = std::strchr(rest, '/');
        const core::stringc part(
            rest, slash != nullptr ? static_cast<std::size_t>(slash - rest) : std::strlen(rest));
        const boost::intrusive_ptr<CZipReader> reader =
            adopt(new (memory::EMH_DEFAULT) CZipReader(file.get(), true, true));
        boost::intrusive_ptr<IReadFile> member = reader->openFile(part.c_str());
        if (member == nullptr || slash == nullptr)
        {
            return member;
        }
        file = std::move(member);
        rest = slash + 1;
    }
}

boost::intrusive_ptr<IReadFile> CFileSystem::createAndOpenFile(const char* fileName)
{
    if (fileName == nullptr || fileName[0] == '\0')
    {
        return nullptr;
    }
    if (boost::intrusive_ptr<IReadFile> file = openDirect(fileName))
    {
        return file;
    }
    core::stringc prefix(fileName);
    boost::intrusive_ptr<IReadFile> outer;
    for (std::size_t cut = prefix.rfind('/'); cut != core::stringc::npos && cut > 0;
         cut = prefix.rfind('/'))
    {
        prefix.resize(cut);
        outer = openDirect(prefix.c_str());
        if (outer != nullptr)
        {
            break;
        }
    }
    if (outer == nullptr)
    {
        return nullptr;
    }
    if (!CZipReader::isValid(outer.get()))
    {
        return nullptr;
    }
    return openInsideZip(std::move(outer), fileName + prefix.size() + 1);
}

boost::intrusive_ptr<IReadFile> CFileSystem::createMemoryReadFile(void* memory, long size,
                                                                  const char* fileName,
                                                                  bool deleteWhenDropped)
{
    if (memory == nullptr)
    {
        return nullptr;
    }
    return io::createMemoryReadFile(memory, size, fileName, deleteWhenDropped);
}

boost::intrusive_ptr<IWriteFile> CFileSystem::createAndWriteFile(const char* fileName, bool append)
{
    return createWriteFile(fileName, append);
}

// ---- Archives ----

bool CFileSystem::addZipFileArchive(const char* fileName, bool ignoreCase, bool ignorePaths)
{
    const boost::intrusive_ptr<IReadFile> file = createAndOpenFile(fileName);
    if (file == nullptr)
    {
        return false;
    }
    const boost::intrusive_ptr<CZipReader> reader =
        adopt(new (memory::EMH_DEFAULT) CZipReader(file.get(), ignoreCase, ignorePaths));
    reader->setFlags(reader->getFlags() | CZipReader::FLAG_FILE_SYSTEM);
    m_zipReaders.push_back(reader);
    return true;
}

bool CFileSystem::addPakFileArchive(const char* fileName, bool ignoreCase, bool ignorePaths)
{
    const boost::intrusive_ptr<IReadFile> file = createAndOpenFile(fileName);
    if (file == nullptr)
    {
        return false;
    }
    m_pakReaders.push_back(
        adopt(new (memory::EMH_DEFAULT) CPakReader(file.get(), ignoreCase, ignorePaths)));
    return true;
}

bool CFileSystem::addFolderFileArchive(const char* folderName, bool ignoreCase, bool ignorePaths)
{
    if (folderName == nullptr)
    {
        return false;
    }
    for (std::size_t i = m_folderReaders.size(); i-- > 0;)
    {
        if (m_folderReaders[i]->getBasePath() == folderName)
        {
            return false;
        }
    }
    m_folderReaders.push_back(
        adopt(new (memory::EMH_DEFAULT) CUnZipReader(this, folderName, ignoreCase, ignorePaths)));
    return true;
}

bool CFileSystem::removeFileArchive(const char* fileName)
{
    if (fileName == nullptr)
    {
        return false;
    }
    for (std::size_t i = m_zipReaders.size(); i-- > 0;)
    {
        if (std::strcmp(m_zipReaders[i]->getArchiveFile()->getFileName(), fileName) == 0)
        {
            m_zipReaders.erase(m_zipReaders.begin() + static_cast<long>(i));
            return true;
        }
    }
    for (std::size_t i = m_pakReaders.size(); i-- > 0;)
    {
        if (std::strcmp(m_pakReaders[i]->getArchiveFile()->getFileName(), fileName) == 0)
        {
            m_pakReaders.erase(m_pakReaders.begin() + static_cast<long>(i));
            return true;
        }
    }
    for (std::size_t i = m_folderReaders.size(); i-- > 0;)
    {
        if (m_folderReaders[i]->getBasePath() == fileName)
        {
            m_folderReaders.erase(m_folderReaders.begin() + static_cast<long>(i));
            return true;
        }
    }
    return false;
}

void CFileSystem::clear()
{
    m_zipReaders.clear();
    m_pakReaders.clear();
    m_folderReaders.clear();
}

bool CFileSystem::existFile(const char* fileName) const
{
    if (fileName == nullptr)
    {
        return false;
    }
    for (const auto& reader : m_zipReaders)
    {
        if (reader->findFile(fileName) != -1)
        {
            return true;
        }
    }
    for (const auto& reader : m_pakReaders)
    {
        if (reader->findFile(fileName) != -1)
        {
            return true;
        }
    }
    for (const auto& reader : m_folderReaders)
    {
        if (reader->findFile(fileName) != -1)
        {
            return true;
        }
    }
    return open(fileName, "rb") != nullptr;
}

bool CFileSystem::existFile(const core::stringc& fileName) const
{
    return existFile(fileName.c_str());
}

// ---- File-name map ----

bool CFileSystem::addObfuscationFileMap(const char* fileName, core::u8 key,
                                        const core::stringc& prefix)
{
    const boost::intrusive_ptr<IReadFile> file = createAndOpenFile(fileName);
    if (file == nullptr)
    {
        return false;
    }
    const long size = file->getSize();
    std::vector<core::u8, core::SAllocator<core::u8>> buffer(
        static_cast<std::size_t>(size < 0 ? 0 : size) + 1, 0);
    const bool whole = size >= 0 && file->read(buffer.data(), static_cast<core::u32>(size)) ==
                                        static_cast<core::s32>(size);
    const std::size_t length = static_cast<std::size_t>(size < 0 ? 0 : size);
    scrambler::unscrambleMap(buffer.data(), length, key);
    const char* text = reinterpret_cast<const char*>(buffer.data());
    const std::size_t checkLength = scrambler::CHECK_TEXT_LENGTH;
    if (!whole || length < checkLength ||
        std::memcmp(text + length - checkLength, scrambler::CHECK_TEXT, checkLength) != 0)
    {
        os::Printer::log("File-name map fails its check", fileName, ELL_ERROR);
        return false;
    }
    const std::string_view lines(text, length - checkLength);
    std::size_t position = 0;
    while (position < lines.size())
    {
        const std::size_t colon = lines.find(':', position);
        if (colon == std::string_view::npos)
        {
            break;
        }
        std::size_t end = lines.find('\n', colon + 1);
        end = end == std::string_view::npos ? lines.size() : end;
        const std::string_view stored = lines.substr(position, colon - position);
        const std::string_view logical = lines.substr(colon + 1, end - colon - 1);
        core::stringc value = prefix;
        value.append(stored.data(), stored.size());
        ObfuscationMap.insert_or_assign(core::stringc(logical.data(), logical.size()),
                                        std::move(value));
        position = end + 1;
    }
    return true;
}

// ---- Directories and paths ----

const char* CFileSystem::getWorkingDirectory()
{
    return workingDirectory();
}

bool CFileSystem::changeWorkingDirectoryTo(const char* newDirectory)
{
    if (newDirectory == nullptr || newDirectory[0] == '\0')
    {
        return false;
    }
    if (std::strlen(newDirectory) >= WORKING_DIRECTORY_SIZE)
    {
        os::Printer::log("Working directory path is too long", newDirectory, ELL_ERROR);
        return false;
    }
    // The process keeps its current directory (relative names on the command line and in
    // other libraries mean the caller's folder): only the names this file system opens move.
    std::error_code error;
    std::filesystem::path folder(newDirectory);
    if (folder.is_relative())
    {
        folder = std::filesystem::path(workingDirectory()) / folder;
    }
    folder = folder.lexically_normal();
    if (!std::filesystem::is_directory(folder, error))
    {
        return false;
    }
    std::string text = folder.string();
    if (text.size() > 1 && isSeparator(text.back()))
    {
        text.pop_back();
    }
    if (text.size() >= WORKING_DIRECTORY_SIZE)
    {
        os::Printer::log("Working directory path is too long", text.c_str(), ELL_ERROR);
        return false;
    }
    std::memcpy(WorkingDirectory, text.c_str(), text.size() + 1);
    return true;
}

core::stringc CFileSystem::getAbsolutePath(const core::stringc& fileName) const
{
    char resolved[PATH_MAX];
    core::stringc path =
        realpath(fileName.c_str(), resolved) != nullptr ? core::stringc(resolved) : fileName;
    (void)synchronizedName(path.c_str(), path);
    return path;
}

core::stringc CFileSystem::getFileDir(const core::stringc& fileName) const
{
    const std::size_t separator = fileName.find_last_of("/\\");
    if (separator == core::stringc::npos)
    {
        return ".";
    }
    return fileName.substr(0, separator);
}

core::stringc CFileSystem::getFileBasename(const core::stringc& fileName, bool keepExtension) const
{
    const std::size_t separator = fileName.find_last_of("/\\");
    const std::size_t start = separator == core::stringc::npos ? 0 : separator + 1;
    std::size_t end = fileName.size();
    if (!keepExtension)
    {
        const std::size_t dot = fileName.rfind('.');
        if (dot != core::stringc::npos && dot >= start)
        {
            end = dot;
        }
    }
    return fileName.substr(start, end - start);
}

boost::intrusive_ptr<IFileList> CFileSystem::createFileList() const
{
    return adopt<IFileList>(new (memory::EMH_DEFAULT) CFileList(core::stringc(workingDirectory())));
}

boost::intrusive_ptr<IFileList> CFileSystem::createFileList(const char* directory) const
{
    core::stringc path(directory != nullptr ? directory : "");
    if (!path.empty() && path[0] != '/')
    {
        path = core::stringc(workingDirectory()) + "/" + path;
    }
    return adopt<IFileList>(new (memory::EMH_DEFAULT) CFileList(path));
}

}  // namespace ferrix::io
