#pragma once

#include "ferrix/core/SAllocator.h"
#include "ferrix/core/engineString.h"
#include "ferrix/io/IFileArchive.h"

#include <vector>

namespace ferrix::io
{

/// The 12-byte header of a pack archive.
struct SPakFileHeader
{
    core::u8 tag[4] = {};
    core::u32 directoryOffset = 0;
    core::u32 directoryLength = 0;
};

/// One listed pack member.
struct SPakFileEntry
{
    core::stringc storedName;
    core::stringc lookupName;
    core::stringc folder;
    core::u32 dataOffset = 0;
    core::u32 dataSize = 0;
};

/// Reads the uncompressed members of a pack archive through its directory of 64-byte entries.
class CPakReader : public IFileArchive
{
public:
    /// Size of one directory entry in bytes.
    static constexpr core::u32 DIRECTORY_ENTRY_SIZE = 64;
    /// Bytes of name in a directory entry.
    static constexpr core::u32 NAME_SIZE = 56;

    /// Lists the members of file (grabbed); null gives an empty archive.
    CPakReader(IReadFile* file, bool ignoreCase, bool ignorePaths);
    ~CPakReader() override;

    [[nodiscard]] boost::intrusive_ptr<IReadFile> openFile(const char* name) override;
    core::s32 findFile(const char* name) const override;

    /// The archive file, not owned by the caller.
    IReadFile* getArchiveFile() const { return m_file.get(); }
    /// Number of listed members.
    core::u32 getFileCount() const { return static_cast<core::u32>(m_entries.size()); }
    /// The listed member at index (sorted by key); index must be below getFileCount().
    const SPakFileEntry& getEntry(core::u32 index) const { return m_entries[index]; }

private:
    void scanLocalHeader();

    boost::intrusive_ptr<IReadFile> m_file;
    SPakFileHeader m_header;
    std::vector<SPakFileEntry, core::SAllocator<SPakFileEntry>> m_entries;
    bool m_ignoreCase;
    bool m_ignorePaths;
};

}  // namespace ferrix::io
