#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/engineString.h"
#include "ferrix/core/types.h"

namespace ferrix::video
{
class IVideoDriver;
}  // namespace ferrix::video

namespace ferrix::io
{

class IAttributes;
class IFileList;
class IReadFile;
class IWriteFile;
class IXMLWriter;
template <class CharType, class SuperClass>
class IIrrXMLReader;
using IXMLReader = IIrrXMLReader<wchar_t, IReferenceCounted>;
using IXMLReaderUTF8 = IIrrXMLReader<char, IReferenceCounted>;

/// All file access of the engine and the game: registered archives first, then the disk, then
/// zip files along the path, through the file-name map. Main thread only.
class IFileSystem : public IReferenceCounted
{
public:
    explicit IFileSystem(core::s32 initialReferenceCount) : IReferenceCounted(initialReferenceCount)
    {
    }

    /// Opens a file by name; count 1 for the caller to drop, or null (nothing is logged).
    virtual IReadFile* createAndOpenFile(const char* fileName) = 0;
    /// A read file over memory (see createMemoryReadFile); null when memory is null.
    virtual IReadFile* createMemoryReadFile(void* memory, long size, const char* fileName,
                                            bool deleteWhenDropped) = 0;
    /// A disk file for writing; count 1, or null when it cannot be opened.
    virtual IWriteFile* createAndWriteFile(const char* fileName, bool append = false) = 0;
    /// Registers a zip archive found by name; false when it cannot be opened.
    virtual bool addZipFileArchive(const char* fileName, bool ignoreCase = true,
                                   bool ignorePaths = true) = 0;
    /// Registers a folder of unpacked files; false when a folder of the same name is registered.
    virtual bool addFolderFileArchive(const char* folderName, bool ignoreCase = true,
                                      bool ignorePaths = true) = 0;
    /// Registers a pack archive found by name; false when it cannot be opened.
    virtual bool addPakFileArchive(const char* fileName, bool ignoreCase = true,
                                   bool ignorePaths = true) = 0;
    /// Loads a scrambled file-name map; every stored name gets prefix in front. False when the
    /// map cannot be opened or fails its check (nothing is added then).
    virtual bool addObfuscationFileMap(const char* fileName, core::u8 key,
                                       const core::stringc& prefix) = 0;
    /// Unregisters the most recently added archive of that name; false when there is none.
    virtual bool removeFileArchive(const char* fileName) = 0;
    /// The current directory, in a buffer shared by every file system; empty when it does not
    /// fit.
    virtual const char* getWorkingDirectory() = 0;
    /// Changes the current directory; false when it fails or the path does not fit the buffer.
    virtual bool changeWorkingDirectoryTo(const char* newDirectory) = 0;
    /// The resolved absolute path, or the path itself when it cannot be resolved.
    virtual core::stringc getAbsolutePath(const core::stringc& fileName) const = 0;
    /// The part before the last separator; "." without one.
    virtual core::stringc getFileDir(const core::stringc& fileName) const = 0;
    /// The part after the last separator, without its extension unless keepExtension.
    virtual core::stringc getFileBasename(const core::stringc& fileName,
                                          bool keepExtension = true) const = 0;
    /// A listing of the current directory; count 1 for the caller to drop.
    virtual IFileList* createFileList() const = 0;
    /// True when an archive holds the name or the disk file opens.
    virtual bool existFile(const char* fileName) const = 0;
    /// As existFile on the string's characters.
    virtual bool existFile(const core::stringc& fileName) const = 0;
    /// Drops every registered archive.
    virtual void clear() = 0;

    /// A wide-character XML reader over the named file; count 1, or null when it cannot open.
    virtual IXMLReader* createXMLReader(const char* fileName) = 0;
    /// A wide-character XML reader over file; count 1, or null for a null file.
    virtual IXMLReader* createXMLReader(IReadFile* file) = 0;
    /// A narrow-character XML reader over the named file; count 1, or null.
    virtual IXMLReaderUTF8* createXMLReaderUTF8(const char* fileName) = 0;
    /// A narrow-character XML reader over file; count 1, or null for a null file.
    virtual IXMLReaderUTF8* createXMLReaderUTF8(IReadFile* file) = 0;
    /// An XML writer on a new disk file of that name; count 1, or null when it cannot be made.
    virtual IXMLWriter* createXMLWriter(const char* fileName) = 0;
    /// An XML writer on file; count 1, or null for a null file.
    virtual IXMLWriter* createXMLWriter(IWriteFile* file) = 0;
    /// An empty attribute set for driver (may be null); count 1 for the caller to drop.
    virtual IAttributes* createEmptyAttributes(video::IVideoDriver* driver = nullptr) = 0;
};

}  // namespace ferrix::io
