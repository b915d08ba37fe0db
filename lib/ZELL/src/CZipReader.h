#pragma once

#include "zell/FileSystemInterface.h"
#include "zell/ZellMemory.h"

#include <cstdint>

namespace zell
{

/// The 30-byte local file header of a zip member, field by field.
struct SZipLocalHeader
{
    std::uint32_t signature = 0;
    std::uint16_t versionToExtract = 0;
    std::uint16_t generalBitFlag = 0;
    std::uint16_t compressionMethod = 0;
    std::uint16_t lastModFileTime = 0;
    std::uint16_t lastModFileDate = 0;
    std::uint32_t crc32 = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t uncompressedSize = 0;
    std::uint16_t filenameLength = 0;
    std::uint16_t extraFieldLength = 0;
};

/// One listed member of an archive.
struct SZipFileEntry
{
    ZellString zipFileName;
    ZellString simpleFileName;
    ZellString path;
    /// Offset of the member's data in the archive file.
    int fileDataPosition = 0;
    SZipLocalHeader header;
};

/// The members of a zip archive, listed once from its local headers; serves the offset and size
/// of stored members. Keeps the archive open until destroyed. Read-only after construction.
class CZipReader
{
public:
    /// Opens path through fileSystem (mode "rb") and lists it; IsOpen tells whether it opened.
    CZipReader(FileSystemInterface& fileSystem, const char* path, bool ignoreCase,
               bool ignorePaths);
    virtual ~CZipReader();
    CZipReader(const CZipReader&) = delete;
    CZipReader& operator=(const CZipReader&) = delete;

    /// True with the data offset and size of a stored member; false when absent or compressed.
    [[nodiscard]] virtual bool getFileInfo(const char* name, int& offset, int& size);

    bool IsOpen() const { return m_file != nullptr; }
    /// The archive file's full name, for opening members on handles of their own.
    const ZellString& GetPath() const { return m_path; }
    std::size_t GetMemberCount() const { return m_members.size(); }

private:
    struct MemberSizes
    {
        std::uint32_t compressed = 0;
        std::uint32_t uncompressed = 0;
    };

    [[nodiscard]] bool scanLocalHeader();
    void extractFilename(SZipFileEntry& entry) const;
    [[nodiscard]] bool readCentralDirectory();
    [[nodiscard]] bool readExact(void* buffer, int bytes);

    FileSystemInterface& m_fileSystem;
    ZellFilePtr m_file;
    ZellString m_path;
    bool m_ignoreCase;
    bool m_ignorePaths;
    ZellMap<ZellString, SZipFileEntry> m_members;
    std::int64_t m_archiveSize = 0;
    /// Sizes from the central directory by local header offset, read when a member keeps its
    /// sizes in a data descriptor.
    ZellMap<std::uint32_t, MemberSizes> m_centralSizes;
    bool m_centralDirectoryRead = false;
};

}  // namespace zell
