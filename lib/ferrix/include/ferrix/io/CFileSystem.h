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

    IReadFile* createAndOpenFile(const char* fileName) override;
    IReadFile* createMemoryReadFile(void* memory, long size, const char* fileName,
                                    bool deleteWhenDropped) override;
    IWriteFile* createAndWriteFile(const char* fileName, bool append = false) override;
    bool addZipFileArchive(const char* fileName, bool ignoreCase = true,
                           bool ignorePaths = true) override;
    bool addFolderFileArchive(const char* folderName, bool ignoreCase = true,
                              bool ignorePaths = true) override;
    bool addPakFileArchive(const char* fileName, bool ignoreCase = true,
                           bool ignorePaths = true) override;
    bool addObfuscationFileMap(const char* fileName, core::u8 key,
                               const core::stringc& prefix) override;
    bool removeFileArchive(const char* fileName) override;
    const char* getWorkingDirectory() override;
    bool changeWorkingDirectoryTo(const char* newDirectory) override;
    core::stringc getAbsolutePath(const core::stringc& fileName) const override;
    core::stringc getFileDir(const core::stringc& fileName) const override;
    core::stringc getFileBasename(const core::stringc& fileName,
                                  bool keepExtension = true) const override;
    IFileList* createFileList() const override;
    bool existFile(const char* fileName) const override;
    bool existFile(const core::stringc& fileName) const override;
    void clear() override;
    IXMLReader* createXMLReader(const char* fileName) override;
    IXMLReader* createXMLReader(IReadFile* file) override;
    IXMLReaderUTF8* createXMLReaderUTF8(const char* fileName) override;
    IXMLReaderUTF8* createXMLReaderUTF8(IReadFile* file) override;
    IXMLWriter* createXMLWriter(const char* fileName) override;
    IXMLWriter* createXMLWriter(IWriteFile* file) override;
    IAttributes* createEmptyAttributes(video::IVideoDriver* driver = nullptr) override;

    /// Opens a disk file through the file-name map and the working directory; null on failure
    /// (nothing is logged).
    static boost::intrusive_ptr<CFile> open(const char* fileName, const char* mode);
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
    /// Asks the registered archives, then the disk.
    IReadFile* openDirect(const char* fileName);
    /// Opens the member path inside the zip file (consumed), one part per nesting level.
    static IReadFile* openInsideZip(IReadFile* zipFile, const char* memberPath);

    std::vector<CZipReader*, core::SAllocator<CZipReader*>> m_zipReaders;
    std::vector<CPakReader*, core::SAllocator<CPakReader*>> m_pakReaders;
    std::vector<CUnZipReader*, core::SAllocator<CUnZipReader*>> m_folderReaders;
};

}  // namespace ferrix::io
