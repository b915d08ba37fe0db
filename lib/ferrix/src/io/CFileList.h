#pragma once

#include "ferrix/core/SAllocator.h"
#include "ferrix/core/engineString.h"
#include "ferrix/io/IFileList.h"

#include <vector>

namespace ferrix::io
{

/// The listing of the current directory, taken at construction.
class CFileList : public IFileList
{
public:
    /// One listed entry.
    struct FileEntry
    {
        core::stringc name;
        /// Built on first request; empty until then.
        core::stringc fullName;
        core::s32 size = 0;
        bool isDirectory = false;
    };

    /// Lists directory: "..", then directories, then files, each by name ignoring case; an
    /// unreadable directory lists only "..". Entries are examined through paths joined to it.
    explicit CFileList(const core::stringc& directory);

    core::u32 getFileCount() const override;
    const char* getFileName(core::u32 index) const override;
    const char* getFullFileName(core::u32 index) override;
    bool isDirectory(core::u32 index) const override;

    /// The listed directory.
    const core::stringc& getPath() const { return m_path; }

private:
    void list();

    core::stringc m_path;
    std::vector<FileEntry, core::SAllocator<FileEntry>> m_entries;
};

}  // namespace ferrix::io
