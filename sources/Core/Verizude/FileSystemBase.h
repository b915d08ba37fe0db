#pragma once

#include "ferrix/core/engineString.h"
#include "ferrix/io/CFileSystem.h"

#include <boost/intrusive_ptr.hpp>

/// Lowers 'A' to 'Z' in text from index first to index last inclusive; a last of -1, or one at
/// or past the end, means the last character; nothing when last is below first or text is null.
void ToLowerCase(char* text, int first, int last);
/// The same on a string, in place.
void ToLowerCase(ferrix::core::stringc& text, int first, int last);

/// The engine file system with the game's name rules: every file the engine opens for reading
/// has its name rewritten (textures looked for in the one textures folder, the name below the
/// working directory lower-cased) and must stay inside the bundle or the save folder. The
/// folders themselves are the derived class's. Main thread only.
class FileSystemBase : public ferrix::io::CFileSystem
{
public:
    /// The bundle folder, ending with "/"; empty when there is none.
    virtual const char* getRootPath() const = 0;
    /// The bundle's data folder, ending with "/"; empty when there is no bundle.
    virtual const char* getResourcesPath() const = 0;
    /// The save folder, ending with "/"; empty when there is none.
    virtual const char* getSavefilesPath() const = 0;

    /// Opens the rewritten name through the engine; null, after one log line, when it cannot be
    /// opened or would lead outside the bundle and save folders.
    [[nodiscard]] boost::intrusive_ptr<ferrix::io::IReadFile> createAndOpenFile(
        const char* fileName) override;
    /// True when createAndOpenFile would open fileName; nothing is opened or logged.
    [[nodiscard]] bool canOpenFile(const char* fileName) const;
    /// The engine's absolute path of the rewritten name.
    ferrix::core::stringc getAbsolutePath(const ferrix::core::stringc& fileName) const override;

    /// The game's name rules: the part of name below the working directory (the whole name when
    /// it does not hold it) becomes "data/3d/textures/" + its file name when it holds ".tga",
    /// and is lower-cased; the part up to the working directory keeps its case.
    virtual ferrix::core::stringc ApplyFilenameHacks(const char* name) const;
    /// The path unchanged.
    virtual ferrix::core::stringc formatFilePath(const ferrix::core::stringc& path) const;

    /// True when path, taken from the working directory when relative, names something inside
    /// the bundle or the save folder: no ".." part, an absolute path below one of the two. With
    /// no bundle, relative paths stay below the working directory and count as inside.
    [[nodiscard]] bool IsInsideGameFolders(const char* path) const;
};
