#pragma once

#include "ferrix/core/SAllocator.h"
#include "ferrix/core/engineString.h"
#include "ferrix/io/IFileArchive.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace ferrix::io
{

/// The fields of a zip local file header, decoded from its 30 little-endian bytes.
struct SZIPFileHeader
{
    core::u32 Sig = 0;
    core::u16 VersionToExtract = 0;
    core::u16 GeneralBitFlag = 0;
    core::u16 CompressionMethod = 0;
    core::u16 LastModFileTime = 0;
    core::u16 LastModFileDate = 0;
    core::u32 CRC32 = 0;
    core::u32 CompressedSize = 0;
    core::u32 UncompressedSize = 0;
    core::u16 FilenameLength = 0;
    core::u16 ExtraFieldLength = 0;
};

/// One listed zip member.
struct SZipFileEntry
{
    core::stringc storedName;
    core::stringc lookupName;
    core::stringc folder;
    core::s32 dataOffset = 0;
    SZIPFileHeader localHeader;
};

/// Reads the members of a zip archive, listed once from its local headers; stored members are
/// windows of the archive checked as they are read, deflated members are inflated into memory
/// and CRC-checked. Members read through the archive file: main thread only.
class CZipReader : public IFileArchive
{
public:
    /// Signature of a local file header ("PK", 3, 4).
    static constexpr core::u32 LOCAL_HEADER_SIGNATURE = 0x04034B50;
    /// Bit 0 of the flags word: the reader belongs to a file system.
    static constexpr core::u32 FLAG_FILE_SYSTEM = 1;
    /// Longest accepted member name in bytes; longer names are refused.
    static constexpr core::u32 MAX_NAME_LENGTH = 1023;

    /// Lists the members of file (grabbed) from its current position; null gives no member.
    CZipReader(IReadFile* file, bool ignoreCase, bool ignorePaths);
    ~CZipReader() override;

    [[nodiscard]] boost::intrusive_ptr<IReadFile> openFile(const char* name) override;
    core::s32 findFile(const char* name) const override;
    /// The member at index as a new read file owned by the caller, or null with a logged reason.
    [[nodiscard]] boost::intrusive_ptr<IReadFile> openFile(core::s32 index);

    /// True when the file's first four bytes are a local header signature; position unchanged.
    static bool isValid(IReadFile* file);

    /// The archive file, not owned by the caller; null for a folder archive.
    IReadFile* getArchiveFile() const { return m_file.get(); }
    core::u32 getFlags() const { return m_flags; }
    void setFlags(core::u32 flags) { m_flags = flags; }
    /// Number of listed members.
    core::u32 getFileCount() const { return static_cast<core::u32>(m_entries.size()); }
    /// The listed member at index (sorted by key); index must be below getFileCount().
    const SZipFileEntry& getEntry(core::u32 index) const { return m_entries[index]; }

protected:
    bool m_ignoreCase;
    bool m_ignorePaths;

private:
    bool scanLocalHeader();
    /// Completes a member whose sizes follow its data; false when they cannot be found.
    bool readDataDescriptor(SZipFileEntry& entry, long& next);
    /// Compressed length of the deflate stream at offset, found by inflating it; -1 on failure.
    long measureDeflateStream(long offset);
    boost::intrusive_ptr<IReadFile> openStored(const SZipFileEntry& entry);
    boost::intrusive_ptr<IReadFile> openDeflated(const SZipFileEntry& entry);
    const char* archiveName() const;

    boost::intrusive_ptr<IReadFile> m_file;
    core::u32 m_flags = 0;
    long m_fileSize = 0;
    std::vector<SZipFileEntry, core::SAllocator<SZipFileEntry>> m_entries;
};

}  // namespace ferrix::io
