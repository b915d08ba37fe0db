#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/engineString.h"
#include "ferrix/core/types.h"

#include <boost/intrusive_ptr.hpp>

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

    /// Opens a file by name; null when it cannot be opened (nothing is logged).
    [[nodiscard]] virtual boost::intrusive_ptr<IReadFile> createAndOpenFile(
        const char* fileName) = 0;
    /// A read file over memory (see createMemoryReadFile); null when memory is null.
    [[nodiscard]] virtual boost::intrusive_ptr<IReadFile> createMemoryReadFile(
        void* memory, long size, const char* fileName, bool deleteWhenDropped) = 0;
    /// A disk file for writing; null when it cannot be opened.
    [[nodiscard]] virtual boost::intrusive_ptr<IWriteFile> createAndWriteFile(
        const char* fileName, bool append = false) = 0;
    /// Registers a zip archive found by name; false when it cannot be opened.
    [[nodiscard]] virtual bool addZipFileArchive(const char* fileName, bool ignoreCase = true,
                                                 bool ignorePaths = true) = 0;
    /// Registers a folder of unpacked files; false when a folder of the same name is registered.
    [[nodiscard]] virtual bool addFolderFileArchive(const char* folderName, bool ignoreCase = true,
                                                    bool ignorePaths = true) = 0;
    /// Registers a pack archive found by name; false when it cannot be opened.
    [[nodiscard]] virtual bool addPakFileArchive(const char* fileName, bool ignoreCase = true,
                                                 bool ignorePaths = true) = 0;
    /// Loads a scrambled file-name map; every stored name gets prefix in front. False when the
    /// map cannot be opened or fails its check (nothing is added then).
    [[nodiscard]] virtual bool addObfuscationFileMap(const char* fileName, core::u8 key,
                                                     const core::stringc& prefix) = 0;
    /// Unregisters the most recently added archive of that name; false when there is none.
    [[nodiscard]] virtual bool removeFileArchive(const char* fileName) = 0;
    /// The folder relative names are opened from, in a buffer shared by every file system: the
    /// one last changed to, else the process's current directory; empty when it does not fit.
    virtual const char* getWorkingDirectory() = 0;
    /// Makes an existing folder (relative to the working directory) the one relative names are
    /// opened from; the process's current directory stays. False when it is no folder or the
    /// path does not fit the buffer.
    [[nodiscard]] virtual bool changeWorkingDirectoryTo(const char* newDirectory) = 0;
    /// The resolved absolute path, or the path itself when it cannot be resolved.
    virtual core::stringc getAbsolutePath(const core::stringc& fileName) const = 0;
    /// The part before the last separator; "." without one.
    virtual core::stringc getFileDir(const core::stringc& fileName) const = 0;
    /// The part after the last separator, without its extension unless keepExtension.
    virtual core::stringc getFileBasename(const core::stringc& fileName,
                                          bool keepExtension = true) const = 0;
    /// A listing of the working directory.
    [[nodiscard]] virtual boost::intrusive_ptr<IFileList> createFileList() const = 0;
    /// A listing of directory (absolute, or relative to the working directory); only ".." when
    /// it cannot be read.
    [[nodiscard]] virtual boost::intrusive_ptr<IFileList> createFileList(
        const char* directory) const = 0;
    /// True when an archive holds the name or the disk file opens.
    virtual bool existFile(const char* fileName) const = 0;
    /// As existFile on the string's characters.
    virtual bool existFile(const core::stringc& fileName) const = 0;
    /// Drops every registered archive.
    virtual void clear() = 0;

    /// A wide-character XML reader over the named file; null when it cannot open.
    [[nodiscard]] virtual boost::intrusive_ptr<IXMLReader> createXMLReader(
        const char* fileName) = 0;
    /// A wide-character XML reader over file; null for a null file.
    [[nodiscard]] virtual boost::intrusive_ptr<IXMLReader> createXMLReader(IReadFile* file) = 0;
    /// A narrow-character XML reader over the named file; null when it cannot open.
    [[nodiscard]] virtual boost::intrusive_ptr<IXMLReaderUTF8> createXMLReaderUTF8(
        const char* fileName) = 0;
    /// A narrow-character XML reader over file; null for a null file.
    [[nodiscard]] virtual boost::intrusive_ptr<IXMLReaderUTF8> createXMLReaderUTF8(
        IReadFile* file) = 0;
    /// An XML writer on a new disk file of that name; null when it cannot be made.
    [[nodiscard]] virtual boost::intrusive_ptr<IXMLWriter> createXMLWriter(
        const char* fileName) = 0;
    /// An XML writer on file; null for a null file.
    [[nodiscard]] virtual boost::intrusive_ptr<IXMLWriter> createXMLWriter(IWriteFile* file) = 0;
    /// An empty attribute set for driver (may be null).
    [[nodiscard]] virtual boost::intrusive_ptr<IAttributes> createEmptyAttributes(
        video::IVideoDriver* driver = nullptr) = 0;
};

}  // namespace ferrix::io
