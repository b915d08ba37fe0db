#pragma once

#include "ferrix/core/SAllocator.h"
#include "ferrix/io/CFile.h"
#include "ferrix/io/IFileSystem.h"

#include <boost/intrusive_ptr.hpp>

#include <functional>
#include <map>
#include <vector>

namespace ferrix::io
{

class CPakReader;
class CUnZipReader;
class CZipReader;

/// The engine's file system; the game derives its own from it. Handed out only through
/// boost::intrusive_ptr, so it starts with no reference. Main thread only.
class CFileSystem : public IFileSystem
{
public:
    CFileSystem();
    ~CFileSystem() override;

    [[nodiscard]] boost::intrusive_ptr<IReadFile> createAndOpenFile(const char* fileName) override;
    [[nodiscard]] boost::intrusive_ptr<IReadFile> createMemoryReadFile(
        void* memory, long size, const char* fileName, bool deleteWhenDropped) override;
    [[nodiscard]] boost::intrusive_ptr<IWriteFile> createAndWriteFile(const char* fileName,
                                                                      bool append = false) override;
    [[nodiscard]] bool addZipFileArchive(const char* fileName, bool ignoreCase = true,
                                         bool ignorePaths = true) override;
    [[nodiscard]] bool addFolderFileArchive(const char* folderName, bool ignoreCase = true,
                                            bool ignorePaths = true) override;
    [[nodiscard]] bool addPakFileArchive(const char* fileName, bool ignoreCase = true,
                                         bool ignorePaths = true) override;
    [[nodiscard]] bool addObfuscationFileMap(const char* fileName, core::u8 key,
                                             const core::stringc& prefix) override;
    [[nodiscard]] bool removeFileArchive(const char* fileName) override;
    const char* getWorkingDirectory() override;
    [[nodiscard]] bool changeWorkingDirectoryTo(const char* newDirectory) override;
    core::stringc getAbsolutePath(const core::stringc& fileName) const override;
    core::stringc getFileDir(const core::stringc& fileName) const override;
    core::stringc getFileBasename(const core::stringc& fileName,
                                  bool keepExtension = true) const override;
    [[nodiscard]] boost::intrusive_ptr<IFileList> createFileList() const override;
    [[nodiscard]] boost::intrusive_ptr<IFileList> createFileList(
        const char* directory) const override;
    bool existFile(const char* fileName) const override;
    bool existFile(const core::stringc& fileName) const override;
    void clear() override;
    [[nodiscard]] boost::intrusive_ptr<IXMLReader> createXMLReader(const char* fileName) override;
    [[nodiscard]] boost::intrusive_ptr<IXMLReader> createXMLReader(IReadFile* file) override;
    [[nodiscard]] boost::intrusive_ptr<IXMLReaderUTF8> createXMLReaderUTF8(
        const char* fileName) override;
    [[nodiscard]] boost::intrusive_ptr<IXMLReaderUTF8> createXMLReaderUTF8(
        IReadFile* file) override;
    [[nodiscard]] boost::intrusive_ptr<IXMLWriter> createXMLWriter(const char* fileName) override;
    [[nodiscard]] boost::intrusive_ptr<IXMLWriter> createXMLWriter(IWriteFile* file) override;
    [[nodiscard]] boost::intrusive_ptr<IAttributes> createEmptyAttributes(
        video::IVideoDriver* driver = nullptr) override;

    /// Opens a disk file through the file-name map and the working directory; null on failure
    /// (nothing is logged).
    [[nodiscard]] static boost::intrusive_ptr<CFile> open(const char* fileName, const char* mode);
    /// The stored name of a logical name, or the name itself when the map lacks it.
    static core::stringc getObfuscatedFileName(const char* fileName);

    /// Size of the working-directory buffer in bytes, terminator included.
    static constexpr std::size_t WORKING_DIRECTORY_SIZE = 1024;
    /// The working directory as last read or set; empty at program start.
    static char WorkingDirectory[WORKING_DIRECTORY_SIZE];
    /// The file-name map: logical name to stored name; filled by addObfuscationFileMap.
    static std::map<core::stringc, core::stringc, std::less<>,
                    core::SAllocator<std::pair<const core::stringc, core::stringc>>>
        ObfuscationMap;

private:
    template <class T>
    using Readers = std::vector<boost::intrusive_ptr<T>, core::SAllocator<boost::intrusive_ptr<T>>>;

    /// Asks the registered archives, then the disk.
    [[nodiscard]] boost::intrusive_ptr<IReadFile> openDirect(const char* fileName);
    /// Opens the member path inside the zip file, one part per nesting level.
    [[nodiscard]] static boost::intrusive_ptr<IReadFile> openInsideZip(
        boost::intrusive_ptr<IReadFile> zipFile, const char* memberPath);

    Readers<CZipReader> m_zipReaders;
    Readers<CPakReader> m_pakReaders;
    Readers<CUnZipReader> m_folderReaders;
};

}  // namespace ferrix::io
