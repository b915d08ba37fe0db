#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/types.h"

namespace ferrix::io
{

class IFileSystem;
class IReadFile;

/// A set of named members readable as files: a zip archive, a pack archive or a folder.
class IFileArchive : public IReferenceCounted
{
public:
    explicit IFileArchive(core::s32 initialReferenceCount = 1)
        : IReferenceCounted(initialReferenceCount)
    {
    }

    /// The member as a new read file owned by the caller, or null.
    [[nodiscard]] virtual boost::intrusive_ptr<IReadFile> openFile(const char* name) = 0;
    /// The member's index in the archive's lookup order, or -1 when there is none.
    virtual core::s32 findFile(const char* name) const = 0;
};

/// A zip archive reader over file (held; may be null for an empty archive).
[[nodiscard]] boost::intrusive_ptr<IFileArchive> createZipArchive(IReadFile* file, bool ignoreCase,
                                                                  bool ignorePaths);

/// A pack archive reader over file (held; may be null for an empty archive).
[[nodiscard]] boost::intrusive_ptr<IFileArchive> createPakArchive(IReadFile* file, bool ignoreCase,
                                                                  bool ignorePaths);

/// True when the file begins with a zip local header; its position is left unchanged.
bool isZipFile(IReadFile* file);

}  // namespace ferrix::io
