#pragma once

#include "zell/ZellMemory.h"

#include <cstddef>
#include <list>
#include <memory>

namespace zell
{

class CZipReader;
class FileInterface;
class FileSystemInterface;

/// Closes a file through the file system that opened it (not held).
struct ZellFileCloser
{
    FileSystemInterface* fileSystem = nullptr;
    void operator()(FileInterface* file) const;
};

/// A file of OpenFile, owned: closed through its file system when it goes.
using ZellFilePtr = std::unique_ptr<FileInterface, ZellFileCloser>;

/// The I/O functions behind every file of the sound engine's file layer; the handle is opaque.
struct ZellIOFunctions
{
    std::size_t (*read)(void* buffer, std::size_t itemSize, std::size_t count, void* file);
    std::size_t (*write)(const void* data, std::size_t itemSize, std::size_t count, void* file);
    int (*seek)(void* file, long offset, int origin);
    long (*tell)(void* file);
    void* (*open)(const char* path, int accessMode);
    void (*close)(void* file);
};

/// The sound engine's one file system: names are prefixed with the last pushed directory and
/// looked up in the archive (before or after the disk). Created before the engine's threads
/// start; files are then opened from any thread while the directories and archive stay unchanged.
class FileSystemInterface
{
public:
    virtual ~FileSystemInterface();

    /// The open file, owned by the caller until CloseFile; null when it is neither an archive
    /// member nor openable.
    [[nodiscard]] virtual FileInterface* OpenFile(const char* name, int accessMode);
    /// Closes and frees a file of OpenFile; 0, or -1 for null.
    virtual int CloseFile(FileInterface* file);
    /// OpenFile into an owner that closes it with CloseFile; null as OpenFile.
    [[nodiscard]] ZellFilePtr OpenOwnedFile(const char* name, int accessMode);
    /// Replaces the archive; 0 when the new one opened, else -1 and no archive is left.
    virtual int SetArchive(const char* path, bool ignoreCase, bool ignorePaths, bool archiveFirst);
    /// 0, or -1 for null.
    virtual int PushDirectory(const char* directory);
    /// 0, or -1 when no directory is pushed.
    virtual int PopDirectory();

    /// The instance, made with ZellNewFileSystem on first use (null when that failed).
    [[nodiscard]] static FileSystemInterface* GetInstance();
    static void DestroyInstance();

    /// The last pushed directory followed directly by name.
    [[nodiscard]] ZellString FullName(const char* name) const;

    static ZellIOFunctions m_IOFunc;

protected:
    FileSystemInterface() = default;

private:
    [[nodiscard]] FileInterface* OpenArchiveMember(const ZellString& fullName, int accessMode);

    bool m_archiveFirst = false;
    ZellPtr<CZipReader> m_archive;
    std::list<ZellString, ZellAllocator<ZellString>> m_directories;

    static FileSystemInterface* s_instance;
};

/// The file system over the standard I/O functions.
class FileSystemStdio : public FileSystemInterface
{
};

/// A new standard I/O file system with no archive and no directory, owned by the caller
/// (ZellDelete); installs the standard I/O functions. Null when out of memory.
[[nodiscard]] FileSystemInterface* ZellNewFileSystem();

}  // namespace zell
