#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/types.h"

namespace ferrix::io
{

class CFile;
class IReadFile;

/// Completion of an asynchronous read: bytes read (or -1), error value (0 on success), the file
/// that performed the read (not owned) and the user pointer given with the request.
using AsyncReadCallback = void (*)(core::s32 bytesRead, core::s32 error, IReadFile* file,
                                   void* userData);

/// A readable file: a disk file, a memory block or a window of another file. Main thread only.
class IReadFile : public IReferenceCounted
{
public:
    explicit IReadFile(core::s32 initialReferenceCount = 1)
        : IReferenceCounted(initialReferenceCount)
    {
    }

    /// Reads up to count bytes into buffer; returns the bytes read (0 at the end or on failure).
    [[nodiscard]] virtual core::s32 read(void* buffer, core::u32 count) = 0;
    /// Reads count bytes from the current position without moving it; the callback runs on the
    /// main thread, later or at once. Returns false when the read could not be started.
    [[nodiscard]] virtual bool readAsync(void* buffer, core::u32 count, AsyncReadCallback callback,
                                         void* userData) = 0;
    /// As above, from the given file offset.
    [[nodiscard]] virtual bool readAsync(void* buffer, core::u32 count, long offset,
                                         AsyncReadCallback callback, void* userData) = 0;
    /// Moves relative to the current position or to an absolute one; false on failure.
    [[nodiscard]] virtual bool seek(long position, bool relative = false) = 0;
    /// A new file on the same data at the same position; may be null.
    [[nodiscard]] virtual boost::intrusive_ptr<IReadFile> clone() const = 0;
    /// Size in bytes.
    virtual long getSize() const = 0;
    /// Current position in bytes.
    virtual long getPos() const = 0;
    /// The name the file was opened with; owned by the file.
    virtual const char* getFileName() const = 0;
    /// The full path of the data; owned by the file.
    virtual const char* getFullPath() const = 0;
    /// Start of the file's memory, or null; memory files store their position into *position.
    virtual const void* getBuffer(long* position) { return (void)position, nullptr; }
    /// Memory held outside the file under a name; null for every engine file.
    virtual const void* getExternalBuffer(const char* name, long* size)
    {
        return (void)name, (void)size, nullptr;
    }
    /// True when the whole content is in memory.
    virtual bool isAllInMemory() const { return false; }

    /// True while an asynchronous read of this file has not completed.
    bool isAsyncReadPending() const { return m_asyncReadPending; }

protected:
    bool m_asyncReadPending = false;
};

/// A disk file opened through the file system's name mapping; null when it cannot be opened
/// (nothing is logged).
[[nodiscard]] boost::intrusive_ptr<IReadFile> createReadFile(const char* fileName);

/// A read file over file, already opened by CFileSystem::open (in any mode that reads), from its
/// current position; it shares that position with the file's other holders. Null for a null
/// file or one without a stream.
[[nodiscard]] boost::intrusive_ptr<IReadFile> createReadFile(boost::intrusive_ptr<CFile> file);

/// A file over size bytes of memory. With deleteWhenDropped the memory (from FerrixAlloc
/// or the hinted array new) is released through FerrixFree by the last clone; otherwise the
/// caller keeps it alive as long as the file and its clones.
[[nodiscard]] boost::intrusive_ptr<IReadFile> createMemoryReadFile(void* memory, long size,
                                                                   const char* fileName,
                                                                   bool deleteWhenDropped);

/// A window of areaSize bytes of file, beginning at its current position. The given file is
/// cloned, neither grabbed nor moved.
[[nodiscard]] boost::intrusive_ptr<IReadFile> createLimitReadFile(const char* fileName,
                                                                  IReadFile* file, long areaSize);

/// Runs, on the calling (main) thread and in request order, the callbacks of the asynchronous
/// disk reads that have finished; with waitForAll, first waits until every requested read
/// (including those requested by the callbacks) has finished. Returns the callbacks run.
core::u32 dispatchAsyncReads(bool waitForAll);

}  // namespace ferrix::io
