#include "Core/Verizude/FileSystemBase.h"

#include "ferrix/io/IReadFile.h"
#include "ferrix/os/Printer.h"

#include <cstring>
#include <string_view>

// Names reaching the engine come from data files (scene files name their textures), so besides
// the game's rewriting every name is held to the two folders the game owns: a ".." part is
// refused outright and an absolute name must lie below the bundle or the save folder.

namespace
{

/// Where every texture is looked for, whatever folder a scene named.
constexpr const char* TEXTURES_FOLDER = "data/3d/textures/";

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

bool HasParentPart(std::string_view path)
{
    std::size_t start = 0;
    while (start <= path.size())
    {
        std::size_t end = start;
        while (end < path.size() && !IsSeparator(path[end]))
        {
            ++end;
        }
        if (path.substr(start, end - start) == "..")
        {
            return true;
        }
        start = end + 1;
    }
    return false;
}

/// True when path lies below folder (which ends with "/"), or is folder without its "/".
bool IsBelow(std::string_view path, std::string_view folder)
{
    if (folder.empty())
    {
        return false;
    }
    if (path.starts_with(folder))
    {
        return true;
    }
    return path.size() + 1 == folder.size() && folder.starts_with(path);
}

}  // namespace

void ToLowerCase(char* text, int first, int last)
{
    if (text == nullptr || first < 0)
    {
        return;
    }
    const auto length = static_cast<long>(std::strlen(text));
    const long end = last < 0 || last >= length ? length - 1 : last;
    for (long i = first; i <= end; ++i)
    {
        if (text[i] >= 'A' && text[i] <= 'Z')
        {
            text[i] = static_cast<char>(text[i] + ('a' - 'A'));
        }
    }
}

void ToLowerCase(ferrix::core::stringc& text, int first, int last)
{
    ToLowerCase(text.data(), first, last);
}

ferrix::core::stringc FileSystemBase::ApplyFilenameHacks(const char* name) const
{
    if (name == nullptr)
    {
        return ferrix::core::stringc();
    }
    const std::string_view whole(name);
    const std::string_view directory(const_cast<FileSystemBase*>(this)->getWorkingDirectory());
    std::size_t cut = 0;
    const std::size_t found = directory.empty() ? std::string_view::npos : whole.find(directory);
    if (found != std::string_view::npos)
    {
        // The separator after the working directory stays with the prefix.
        cut = std::min(whole.size(), found + directory.size() + 1);
    }
    ferrix::core::stringc relative(name + cut);
    if (relative.find(".tga") != ferrix::core::stringc::npos)
    {
        relative = ferrix::core::stringc(TEXTURES_FOLDER) + getFileBasename(relative, true);
    }
    ToLowerCase(relative, 0, -1);
    return formatFilePath(ferrix::core::stringc(name, cut) + relative);
}

ferrix::core::stringc FileSystemBase::formatFilePath(const ferrix::core::stringc& path) const
{
    return path;
}

bool FileSystemBase::IsInsideGameFolders(const char* path) const
{
    if (path == nullptr || path[0] == '\0' || HasParentPart(path))
    {
        return false;
    }
    const std::string_view root(getRootPath());
    const std::string_view saves(getSavefilesPath());
    if (path[0] != '/')
    {
        if (root.empty())
        {
            return true;
        }
        std::string here(const_cast<FileSystemBase*>(this)->getWorkingDirectory());
        here += '/';
        return IsBelow(here, root) || IsBelow(here, saves);
    }
    return IsBelow(path, root) || IsBelow(path, saves);
}

bool FileSystemBase::canOpenFile(const char* fileName) const
{
    if (fileName == nullptr || fileName[0] == '\0')
    {
        return false;
    }
    const ferrix::core::stringc name = ApplyFilenameHacks(fileName);
    return IsInsideGameFolders(name.c_str()) && existFile(name);
}

boost::intrusive_ptr<ferrix::io::IReadFile> FileSystemBase::createAndOpenFile(const char* fileName)
{
    if (fileName == nullptr || fileName[0] == '\0')
    {
        return nullptr;
    }
    const ferrix::core::stringc name = ApplyFilenameHacks(fileName);
    if (!IsInsideGameFolders(name.c_str()))
    {
        ferrix::os::Printer::log("File outside the game's folders refused", name.c_str(),
                                 ferrix::ELL_ERROR);
        return nullptr;
    }
    boost::intrusive_ptr<ferrix::io::IReadFile> file = CFileSystem::createAndOpenFile(name.c_str());
    if (file == nullptr)
    {
        ferrix::os::Printer::log("Could not open file", name.c_str(), ferrix::ELL_ERROR);
    }
    return file;
}

ferrix::core::stringc FileSystemBase::getAbsolutePath(const ferrix::core::stringc& fileName) const
{
    return CFileSystem::getAbsolutePath(ApplyFilenameHacks(fileName.c_str()));
}
