#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/types.h"

namespace ferrix::io
{

/// A sorted listing of a directory: "..", then directories, then files.
class IFileList : public IReferenceCounted
{
public:
    explicit IFileList(core::s32 initialReferenceCount = 1)
        : IReferenceCounted(initialReferenceCount)
    {
    }

    /// Number of entries, ".." included.
    virtual core::u32 getFileCount() const = 0;
    /// The entry name, owned by the list; null for an index out of range.
    virtual const char* getFileName(core::u32 index) const = 0;
    /// The directory path, a separator and the entry name, owned by the list; null when out of
    /// range.
    virtual const char* getFullFileName(core::u32 index) = 0;
    /// True for a directory; false for a file or an index out of range.
    virtual bool isDirectory(core::u32 index) const = 0;
};

}  // namespace ferrix::io
