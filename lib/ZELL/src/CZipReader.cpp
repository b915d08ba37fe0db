// Lists a zip archive by walking its local headers from the start; the central directory is only
// read for members whose sizes follow their data (general purpose bit 3). Hostile input: every
// name, extra field and data range is checked against the archive size before it is used, and
// offsets must fit the signed 32-bit windows of the file layer. The first header that fails a
// check ends the listing; the members read before it stay available.
#include "CZipReader.h"

#include "ZellLog.h"
#include "zell/FileInterface.h"
#include "zell/FileSystemInterface.h"

#include "base/LittleEndian.h"

#include <algorithm>
#include <array>
#include <limits>

namespace zell
{
namespace
{

constexpr std::uint32_t LOCAL_HEADER_SIGNATURE = 0x04034B50;
constexpr std::uint32_t ALTERNATE_LOCAL_HEADER_SIGNATURE = 0x08064D51;
constexpr std::uint32_t CENTRAL_HEADER_SIGNATURE = 0x02014B50;
constexpr std::uint32_t END_OF_CENTRAL_DIRECTORY_SIGNATURE = 0x06054B50;
constexpr std::uint32_t DATA_DESCRIPTOR_SIGNATURE = 0x08074B50;
/// The size a zip64 member's local header gives in place of its real one.
constexpr std::uint32_t ZIP64_SIZE = 0xFFFFFFFFu;
constexpr int LOCAL_HEADER_BYTES = 30;
constexpr int DATA_DESCRIPTOR_BYTES = 12;
constexpr int CENTRAL_HEADER_BYTES = 46;
constexpr int END_OF_CENTRAL_DIRECTORY_BYTES = 22;
constexpr int MAX_ARCHIVE_COMMENT_BYTES = 65535;
constexpr std::uint16_t FLAG_DATA_DESCRIPTOR = 0x0008;
constexpr std::uint16_t METHOD_STORED = 0;
constexpr std::int64_t MAX_WINDOW_END = std::numeric_limits<std::int32_t>::max();

void LowerAscii(ZellString& text)
{
    for (char& c : text)
    {
        if (c >= 'A' && c <= 'Z')
        {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
}

}  // namespace

CZipReader::CZipReader(FileSystemInterface& fileSystem, const char* path, bool ignoreCase,
                       bool ignorePaths)
    : m_fileSystem(fileSystem), m_ignoreCase(ignoreCase), m_ignorePaths(ignorePaths)
{
    m_file = m_fileSystem.OpenOwnedFile(path, ZELL_FILE_RB);
    if (m_file == nullptr)
    {
        return;
    }
    m_path = m_fileSystem.FullName(path);
    if (m_file->Seek(0, ZELL_SEEK_END) == 0)
    {
        m_archiveSize = m_file->Tell();
    }
    if (m_archiveSize <= 0 || m_file->Seek(0, ZELL_SEEK_SET) != 0)
    {
        return;
    }
    while (scanLocalHeader())
    {
    }
}

CZipReader::~CZipReader() = default;

bool CZipReader::readExact(void* buffer, int bytes)
{
    return bytes == 0 || m_file->Read(buffer, 1, bytes) == bytes;
}

// ---- Listing ----

bool CZipReader::scanLocalHeader()
{
    std::array<unsigned char, LOCAL_HEADER_BYTES> raw{};
    const std::int64_t headerOffset = m_file->Tell();
    if (headerOffset < 0 || !readExact(raw.data(), LOCAL_HEADER_BYTES))
    {
        return false;
    }
    SZipFileEntry entry;
    SZipLocalHeader& header = entry.header;
    header.signature = ReadU32Le(&raw[0]);
    if (header.signature != LOCAL_HEADER_SIGNATURE &&
        header.signature != ALTERNATE_LOCAL_HEADER_SIGNATURE)
    {
        return false;
    }
    header.versionToExtract = ReadU16Le(&raw[4]);
    header.generalBitFlag = ReadU16Le(&raw[6]);
    header.compressionMethod = ReadU16Le(&raw[8]);
    header.lastModFileTime = ReadU16Le(&raw[10]);
    header.lastModFileDate = ReadU16Le(&raw[12]);
    header.crc32 = ReadU32Le(&raw[14]);
    header.compressedSize = ReadU32Le(&raw[18]);
    header.uncompressedSize = ReadU32Le(&raw[22]);
    header.filenameLength = ReadU16Le(&raw[26]);
    header.extraFieldLength = ReadU16Le(&raw[28]);

    const std::int64_t nameOffset = headerOffset + LOCAL_HEADER_BYTES;
    const std::int64_t dataOffset = nameOffset + header.filenameLength + header.extraFieldLength;
    if (dataOffset > m_archiveSize)
    {
        logError("CZipReader", m_path.c_str(), "member header runs past the end of the archive");
        return false;
    }
    entry.zipFileName.resize(header.filenameLength);
    if (!readExact(entry.zipFileName.data(), header.filenameLength))
    {
        return false;
    }

    if ((header.generalBitFlag & FLAG_DATA_DESCRIPTOR) != 0)
    {
        // The sizes follow the data; the central directory has them.
        const auto found = readCentralDirectory()
                               ? m_centralSizes.find(static_cast<std::uint32_t>(headerOffset))
                               : m_centralSizes.end();
        if (found == m_centralSizes.end())
        {
            logError("CZipReader", m_path.c_str(), "member without sizes ends the listing");
            return false;
        }
        header.compressedSize = found->second.compressed;
        header.uncompressedSize = found->second.uncompressed;
    }

    // A zip64 member keeps its sizes in an extra field that this reader does not read.
    if (header.compressedSize == ZIP64_SIZE || header.uncompressedSize == ZIP64_SIZE)
    {
        logError("CZipReader", m_path.c_str(), "member is in zip64 form, which is not read");
        return false;
    }
    const std::int64_t dataEnd = dataOffset + header.compressedSize;
    if (dataEnd > m_archiveSize || dataEnd > MAX_WINDOW_END ||
        (header.compressionMethod == METHOD_STORED &&
         header.uncompressedSize != header.compressedSize))
    {
        logError("CZipReader", m_path.c_str(), "member data does not fit the archive");
        return false;
    }
    entry.fileDataPosition = static_cast<int>(dataOffset);
    extractFilename(entry);
    const ZellString key = entry.simpleFileName;
    m_members.insert_or_assign(key, std::move(entry));
    std::int64_t next = dataEnd;
    if ((header.generalBitFlag & FLAG_DATA_DESCRIPTOR) != 0)
    {
        // CRC and both sizes, with or without their own signature in front.
        std::array<unsigned char, 4> word{};
        const bool signed_ = m_file->Seek(static_cast<int>(dataEnd), ZELL_SEEK_SET) == 0 &&
                             readExact(word.data(), 4) &&
                             ReadU32Le(word.data()) == DATA_DESCRIPTOR_SIGNATURE;
        next += signed_ ? DATA_DESCRIPTOR_BYTES + 4 : DATA_DESCRIPTOR_BYTES;
    }
    return next <= m_archiveSize && m_file->Seek(static_cast<int>(next), ZELL_SEEK_SET) == 0;
}

void CZipReader::extractFilename(SZipFileEntry& entry) const
{
    if (m_ignoreCase)
    {
        LowerAscii(entry.zipFileName);
    }
    const ZellString& name = entry.zipFileName;
    const std::size_t slash = name.rfind('/');
    if (slash == ZellString::npos || slash == 0)
    {
        entry.simpleFileName = name;
        entry.path.clear();
    }
    else
    {
        entry.simpleFileName = name.substr(slash + 1);
        entry.path = name.substr(0, slash + 1);
    }
    if (!m_ignorePaths)
    {
        entry.simpleFileName = name;
    }
}

bool CZipReader::readCentralDirectory()
{
    if (m_centralDirectoryRead)
    {
        return !m_centralSizes.empty();
    }
    m_centralDirectoryRead = true;
    const std::int64_t resume = m_file->Tell();

    // The end record sits in the last 22 bytes plus at most a 65535-byte comment.
    const std::int64_t tailBytes = std::min<std::int64_t>(
        m_archiveSize, END_OF_CENTRAL_DIRECTORY_BYTES + MAX_ARCHIVE_COMMENT_BYTES);
    ZellVector<unsigned char> tail(static_cast<std::size_t>(tailBytes));
    if (m_file->Seek(static_cast<int>(m_archiveSize - tailBytes), ZELL_SEEK_SET) != 0 ||
        !readExact(tail.data(), static_cast<int>(tailBytes)))
    {
        m_file->Seek(static_cast<int>(resume), ZELL_SEEK_SET);
        return false;
    }
    std::int64_t directoryOffset = -1;
    std::uint16_t entryCount = 0;
    for (std::int64_t at = tailBytes - END_OF_CENTRAL_DIRECTORY_BYTES; at >= 0; --at)
    {
        const unsigned char* record = &tail[static_cast<std::size_t>(at)];
        if (ReadU32Le(record) == END_OF_CENTRAL_DIRECTORY_SIGNATURE)
        {
            entryCount = ReadU16Le(record + 10);
            directoryOffset = ReadU32Le(record + 16);
            break;
        }
    }
    if (directoryOffset >= 0 && directoryOffset < m_archiveSize &&
        m_file->Seek(static_cast<int>(directoryOffset), ZELL_SEEK_SET) == 0)
    {
        std::array<unsigned char, CENTRAL_HEADER_BYTES> raw{};
        for (std::uint16_t i = 0; i < entryCount && readExact(raw.data(), CENTRAL_HEADER_BYTES);
             ++i)
        {
            if (ReadU32Le(&raw[0]) != CENTRAL_HEADER_SIGNATURE)
            {
                break;
            }
            m_centralSizes[ReadU32Le(&raw[42])] = {ReadU32Le(&raw[20]), ReadU32Le(&raw[24])};
            const int skip = ReadU16Le(&raw[28]) + ReadU16Le(&raw[30]) + ReadU16Le(&raw[32]);
            if (m_file->Seek(skip, ZELL_SEEK_CUR) != 0)
            {
                break;
            }
        }
    }
    m_file->Seek(static_cast<int>(resume), ZELL_SEEK_SET);
    return !m_centralSizes.empty();
}

// ---- Lookup ----

bool CZipReader::getFileInfo(const char* name, int& offset, int& size)
{
    if (name == nullptr)
    {
        return false;
    }
    ZellString key(name);
    if (m_ignorePaths)
    {
        const std::size_t separator = key.find_last_of("/\\");
        if (separator != ZellString::npos && separator != 0)
        {
            key.erase(0, separator + 1);
        }
    }
    if (m_ignoreCase)
    {
        LowerAscii(key);
    }
    const auto found = m_members.find(key);
    if (found == m_members.end() || found->second.header.compressionMethod != METHOD_STORED)
    {
        return false;
    }
    offset = found->second.fileDataPosition;
    size = static_cast<int>(found->second.header.uncompressedSize);
    return true;
}

}  // namespace zell
