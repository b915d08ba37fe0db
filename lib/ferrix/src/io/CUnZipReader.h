#pragma once

#include "io/CReadFile.h"
#include "io/CZipReader.h"

namespace ferrix::io
{

class IFileSystem;

/// A disk read file that reports the member name it was asked for rather than its disk path.
class CUnzipReadFile : public CReadFile
{
public:
    /// Opens path (unscrambled) and reports memberName as its name.
    CUnzipReadFile(const char* path, const char* memberName)
        : CReadFile(path, false), m_memberName(memberName)
    {
    }

    const char* getFileName() const override { return m_memberName.c_str(); }

private:
    core::stringc m_memberName;
};

/// A folder of unpacked files on disk, offering the archive lookup.
class CUnZipReader : public CZipReader
{
public:
    /// The folder at basePath (a '/' is appended unless it ends in a separator); fileSystem is
    /// not owned and may be null.
    CUnZipReader(IFileSystem* fileSystem, const char* basePath, bool ignoreCase, bool ignorePaths);

    /// The file at the base path followed by name, as given; count 1, or null (nothing logged).
    [[nodiscard]] boost::intrusive_ptr<IReadFile> openFile(const char* name) override;
    /// 1 when the file can be opened, -1 otherwise.
    core::s32 findFile(const char* name) const override;

    /// The folder path with its final separator.
    const core::stringc& getBasePath() const { return m_basePath; }

private:
    IFileSystem* m_fileSystem;
    core::stringc m_basePath;
};

}  // namespace ferrix::io
