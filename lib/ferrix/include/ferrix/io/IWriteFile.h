#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/types.h"

namespace ferrix::io
{

class CFile;

/// A writable file: a disk file or a memory buffer. Main thread only.
class IWriteFile : public IReferenceCounted
{
public:
    explicit IWriteFile(core::s32 initialReferenceCount = 1)
        : IReferenceCounted(initialReferenceCount)
    {
    }

    /// Writes count bytes; returns the bytes written (0 on failure).
    [[nodiscard]] virtual core::s32 write(const void* buffer, core::u32 count) = 0;
    /// Passes buffered bytes on to their destination.
    virtual void flush() = 0;
    /// Moves relative to the current position or to an absolute one; false on failure.
    [[nodiscard]] virtual bool seek(long position, bool relative = false) = 0;
    /// Current position in bytes.
    virtual long getPos() const = 0;
    /// The name given at creation; owned by the file.
    virtual const char* getFileName() const = 0;
    /// The path actually opened; owned by the file.
    virtual const char* getFullPath() const = 0;
};

/// A disk file for writing (appending keeps the content); null when it cannot be opened
/// (nothing is logged).
[[nodiscard]] boost::intrusive_ptr<IWriteFile> createWriteFile(const char* fileName, bool append);

/// A write file over file, already opened by CFileSystem::open in a mode that writes, from its
/// current position; it shares that position with the file's other holders. Null for a null
/// file or one without a stream.
[[nodiscard]] boost::intrusive_ptr<IWriteFile> createWriteFile(boost::intrusive_ptr<CFile> file);

}  // namespace ferrix::io
