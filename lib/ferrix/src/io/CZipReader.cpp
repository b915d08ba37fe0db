#include "io/CZipReader.h"

#include "ferrix/io/IReadFile.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "io/ArchiveNames.h"
#include "io/CLimitReadFile.h"

#include "base/LittleEndian.h"

#include <zlib.h>

#include <cstdint>

// The listing walks the local headers only. Everything a header claims is checked against the
// archive's size before it is used, so a damaged archive lists fewer members but never makes a
// reader run past its end. A stored member is a window sharing the archive file (no new stream
// per member) whose CRC-32 is checked as the caller reads it through from the start: the read
// that completes a member with a wrong CRC returns 0. A deflated member is inflated from the
// archive a chunk at a time and checked before it is handed out; an inflate that does not end
// exactly at the announced size gives no file.

namespace ferrix::io
{

namespace
{

constexpr core::u32 LOCAL_HEADER_SIZE = 30;
constexpr core::u32 DESCRIPTOR_SIGNATURE = 0x08074B50;
constexpr core::u16 FLAG_ENCRYPTED = 0x0001;
constexpr core::u16 FLAG_DATA_DESCRIPTOR = 0x0008;
constexpr core::u16 METHOD_STORED = 0;
/// The size a zip64 member's local header gives in place of its real one.
constexpr core::u32 ZIP64_SIZE = 0xFFFFFFFFu;
constexpr core::u16 METHOD_DEFLATED = 8;
constexpr std::size_t CHUNK_SIZE = 64 * 1024;
/// Deflate never expands by more than about 1032 to 1; larger claims are refused before any
/// memory is taken for them.
constexpr core::u64 MAX_DEFLATE_RATIO = 1032;

/// A block from FerrixAlloc, released when it goes out of scope unless released earlier.
struct SScopedBlock
{
    explicit SScopedBlock(std::size_t size)
        : data(static_cast<core::u8*>(FerrixAlloc(size == 0 ? 1 : size, memory::EMH_DEFAULT)))
    {
    }
    ~SScopedBlock() { FerrixFree(data); }
    SScopedBlock(const SScopedBlock&) = delete;
    SScopedBlock& operator=(const SScopedBlock&) = delete;
    core::u8* release()
    {
        core::u8* out = data;
        data = nullptr;
        return out;
    }
    core::u8* data;
};

SZIPFileHeader decodeHeader(const core::u8* raw)
{
    SZIPFileHeader header;
    header.Sig = ReadU32Le(raw);
    header.VersionToExtract = ReadU16Le(raw + 4);
    header.GeneralBitFlag = ReadU16Le(raw + 6);
    header.CompressionMethod = ReadU16Le(raw + 8);
    header.LastModFileTime = ReadU16Le(raw + 10);
    header.LastModFileDate = ReadU16Le(raw + 12);
    header.CRC32 = ReadU32Le(raw + 14);
    header.CompressedSize = ReadU32Le(raw + 18);
    header.UncompressedSize = ReadU32Le(raw + 22);
    header.FilenameLength = ReadU16Le(raw + 26);
    header.ExtraFieldLength = ReadU16Le(raw + 28);
    return header;
}

/// A stored member: a window sharing the archive file that checks the CRC-32 of the bytes read
/// in order from the start. Reads at other places, asynchronous reads and clones go unchecked.
class CStoredMemberReadFile : public CLimitReadFile
{
public:
    CStoredMemberReadFile(IReadFile* archive, const SZipFileEntry& entry, bool fullPathIsKey)
        : CLimitReadFile(archive, static_cast<long>(entry.localHeader.UncompressedSize),
                         entry.lookupName.c_str(),
                         fullPathIsKey ? entry.lookupName.c_str() : nullptr, E_SOURCE::SHARE),
          m_expectedCrc(entry.localHeader.CRC32)
    {
    }

    core::s32 read(void* buffer, core::u32 count) override
    {
        if (m_failed)
        {
            return 0;
        }
        const long start = getPos();
        const core::s32 got = CLimitReadFile::read(buffer, count);
        if (got <= 0 || start != m_checkedBytes)
        {
            return got;
        }
        m_crc = crc32(m_crc, static_cast<const Bytef*>(buffer), static_cast<uInt>(got));
        m_checkedBytes += got;
        if (m_checkedBytes == getSize() && m_crc != m_expectedCrc)
        {
            os::Printer::log("file fails its CRC-32 check.", getFileName(), ELL_ERROR);
            m_failed = true;
            return 0;
        }
        return got;
    }

private:
    core::u32 m_expectedCrc;
    uLong m_crc = crc32(0L, Z_NULL, 0);
    long m_checkedBytes = 0;
    bool m_failed = false;
};

}  // namespace

// ---- Listing ----

CZipReader::CZipReader(IReadFile* file, bool ignoreCase, bool ignorePaths)
    : m_ignoreCase(ignoreCase), m_ignorePaths(ignorePaths), m_file(file)
{
    if (m_file == nullptr)
    {
        return;
    }
    m_fileSize = m_file->getSize();
    while (scanLocalHeader())
    {
    }
    archive::sortByLookupName(m_entries);
}

CZipReader::~CZipReader() = default;

const char* CZipReader::archiveName() const
{
    return m_file != nullptr ? m_file->getFileName() : "";
}

bool CZipReader::scanLocalHeader()
{
    core::u8 raw[LOCAL_HEADER_SIZE] = {};
    const long headerStart = m_file->getPos();
    if (m_file->read(raw, LOCAL_HEADER_SIZE) != static_cast<core::s32>(LOCAL_HEADER_SIZE))
    {
        return false;
    }
    SZipFileEntry entry;
    entry.localHeader = decodeHeader(raw);
    const SZIPFileHeader& header = entry.localHeader;
    if (header.Sig != LOCAL_HEADER_SIGNATURE)
    {
        return false;
    }
    const long nameStart = headerStart + static_cast<long>(LOCAL_HEADER_SIZE);
    long dataStart = nameStart + header.FilenameLength + header.ExtraFieldLength;
    if (dataStart > m_fileSize || dataStart > INT32_MAX)
    {
        os::Printer::log("zip member header runs past the end of the archive", archiveName(),
                         ELL_ERROR);
        return false;
    }
    const bool nameFits = header.FilenameLength <= MAX_NAME_LENGTH;
    if (nameFits)
    {
        entry.storedName.resize(header.FilenameLength);
        if (m_file->read(entry.storedName.data(), header.FilenameLength) !=
            static_cast<core::s32>(header.FilenameLength))
        {
            return false;
        }
        archive::extractFilename(entry, m_ignoreCase, m_ignorePaths);
    }
    entry.dataOffset = static_cast<core::s32>(dataStart);

    // A zip64 member keeps its sizes in an extra field that this reader does not read.
    if (header.CompressedSize == ZIP64_SIZE || header.UncompressedSize == ZIP64_SIZE)
    {
        os::Printer::log("zip member is in zip64 form, which is not read", archiveName(),
                         ELL_ERROR);
        return false;
    }
    long next = dataStart + static_cast<long>(header.CompressedSize);
    if ((header.GeneralBitFlag & FLAG_DATA_DESCRIPTOR) != 0 && !readDataDescriptor(entry, next))
    {
        return false;
    }
    if (dataStart + static_cast<long>(entry.localHeader.CompressedSize) > m_fileSize)
    {
        os::Printer::log("zip member data runs past the end of the archive", archiveName(),
                         ELL_ERROR);
        return false;
    }
    if (!m_file->seek(next))
    {
        return false;
    }
    if (!nameFits)
    {
        // Skipped, not listed: the listing goes on behind it.
        os::Printer::log("zip member name is too long, member refused", archiveName(), ELL_ERROR);
        return true;
    }
    m_entries.push_back(entry);
    return true;
}

bool CZipReader::readDataDescriptor(SZipFileEntry& entry, long& next)
{
    SZIPFileHeader& header = entry.localHeader;
    long dataLength = static_cast<long>(header.CompressedSize);
    if (dataLength == 0 && header.CompressionMethod == METHOD_DEFLATED)
    {
        dataLength = measureDeflateStream(entry.dataOffset);
    }
    const long descriptorStart = entry.dataOffset + (dataLength < 0 ? 0 : dataLength);
    core::u8 raw[16] = {};
    const bool readable = dataLength >= 0 && descriptorStart + 12 <= m_fileSize &&
                          m_file->seek(descriptorStart) && m_file->read(raw, 16) >= 12;
    // The descriptor's own signature is optional.
    const bool signed_ =
        readable && ReadU32Le(raw) == DESCRIPTOR_SIGNATURE && descriptorStart + 16 <= m_fileSize;
    const core::u8* fields = signed_ ? raw + 4 : raw;
    const core::u32 compressed = ReadU32Le(fields + 4);
    if (!readable || static_cast<long>(compressed) != dataLength)
    {
        os::Printer::log("zip member has a data descriptor that cannot be read, listing stops",
                         entry.storedName.empty() ? archiveName() : entry.storedName.c_str(),
                         ELL_ERROR);
        return false;
    }
    header.CRC32 = ReadU32Le(fields);
    header.CompressedSize = compressed;
    header.UncompressedSize = ReadU32Le(fields + 8);
    next = descriptorStart + (signed_ ? 16 : 12);
    return true;
}

long CZipReader::measureDeflateStream(long offset)
{
    if (!m_file->seek(offset))
    {
        return -1;
    }
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
    {
        return -1;
    }
    SScopedBlock input(CHUNK_SIZE);
    SScopedBlock output(CHUNK_SIZE);
    int status = Z_OK;
    while (status == Z_OK)
    {
        if (stream.avail_in == 0)
        {
            const core::s32 got = m_file->read(input.data, CHUNK_SIZE);
            if (got <= 0)
            {
                break;
            }
            stream.next_in = input.data;
            stream.avail_in = static_cast<uInt>(got);
        }
        stream.next_out = output.data;
        stream.avail_out = CHUNK_SIZE;
        status = inflate(&stream, Z_NO_FLUSH);
    }
    const long length = status == Z_STREAM_END ? static_cast<long>(stream.total_in) : -1;
    inflateEnd(&stream);
    return length;
}

// ---- Lookup ----

core::s32 CZipReader::findFile(const char* name) const
{
    return archive::findByLookupName(m_entries,
                                     archive::makeLookupKey(name, m_ignoreCase, m_ignorePaths));
}

boost::intrusive_ptr<IReadFile> CZipReader::openFile(const char* name)
{
    const core::s32 index = findFile(name);
    return index == -1 ? nullptr : openFile(index);
}

bool CZipReader::isValid(IReadFile* file)
{
    if (file == nullptr)
    {
        return false;
    }
    const long position = file->getPos();
    core::u8 raw[4] = {};
    const bool read = file->seek(0) && file->read(raw, 4) == 4;
    (void)file->seek(position);
    return read && ReadU32Le(raw) == LOCAL_HEADER_SIGNATURE;
}

// ---- Opening members ----

boost::intrusive_ptr<IReadFile> CZipReader::openFile(core::s32 index)
{
    if (m_file == nullptr || index < 0 || static_cast<std::size_t>(index) >= m_entries.size())
    {
        return nullptr;
    }
    const SZipFileEntry& entry = m_entries[static_cast<std::size_t>(index)];
    if ((entry.localHeader.GeneralBitFlag & FLAG_ENCRYPTED) != 0)
    {
        os::Printer::log("file is encrypted and cannot be read.", entry.lookupName.c_str(),
                         ELL_ERROR);
        return nullptr;
    }
    switch (entry.localHeader.CompressionMethod)
    {
        case METHOD_STORED:
            return openStored(entry);
        case METHOD_DEFLATED:
            return openDeflated(entry);
        default:
            os::Printer::log("file has unsupported compression method.", entry.lookupName.c_str(),
                             ELL_ERROR);
            return nullptr;
    }
}

boost::intrusive_ptr<IReadFile> CZipReader::openStored(const SZipFileEntry& entry)
{
    const SZIPFileHeader& header = entry.localHeader;
    if (header.CompressedSize != header.UncompressedSize)
    {
        os::Printer::log("stored file has inconsistent sizes.", entry.lookupName.c_str(),
                         ELL_ERROR);
        return nullptr;
    }
    // An empty member is never read through, so its CRC-32 (that of no bytes: 0) is checked here.
    if (header.UncompressedSize == 0 && header.CRC32 != 0)
    {
        os::Printer::log("file fails its CRC-32 check.", entry.lookupName.c_str(), ELL_ERROR);
        return nullptr;
    }
    if (!m_file->seek(entry.dataOffset))
    {
        return nullptr;
    }
    return adopt(new (memory::EMH_DEFAULT)
                     CStoredMemberReadFile(m_file.get(), entry, (m_flags & FLAG_FILE_SYSTEM) != 0));
}

boost::intrusive_ptr<IReadFile> CZipReader::openDeflated(const SZipFileEntry& entry)
{
    const SZIPFileHeader& header = entry.localHeader;
    const char* name = entry.lookupName.c_str();
    if (header.UncompressedSize >
        static_cast<core::u64>(header.CompressedSize) * MAX_DEFLATE_RATIO + 1024)
    {
        os::Printer::log("Not enough memory for decompressing", name, ELL_ERROR);
        return nullptr;
    }
    SScopedBlock output(header.UncompressedSize);
    SScopedBlock input(header.CompressedSize < CHUNK_SIZE ? header.CompressedSize : CHUNK_SIZE);
    z_stream stream{};
    stream.next_out = output.data;
    stream.avail_out = header.UncompressedSize;
    if (!m_file->seek(entry.dataOffset) || inflateInit2(&stream, -MAX_WBITS) != Z_OK)
    {
        os::Printer::log("Error decompressing", name, ELL_ERROR);
        return nullptr;
    }
    // The compressed bytes pass through one chunk; only the output is held whole.
    core::u32 inputLeft = header.CompressedSize;
    int status = Z_OK;
    while (status == Z_OK)
    {
        if (stream.avail_in == 0)
        {
            const core::u32 want =
                inputLeft < CHUNK_SIZE ? inputLeft : static_cast<core::u32>(CHUNK_SIZE);
            if (want == 0 || m_file->read(input.data, want) != static_cast<core::s32>(want))
            {
                break;
            }
            inputLeft -= want;
            stream.next_in = input.data;
            stream.avail_in = want;
        }
        status = inflate(&stream, inputLeft == 0 ? Z_FINISH : Z_NO_FLUSH);
    }
    const uLong produced = stream.total_out;
    inflateEnd(&stream);
    // Anything short of the whole stream at exactly the announced size is no file at all.
    if (status != Z_STREAM_END || produced != header.UncompressedSize)
    {
        os::Printer::log("Error decompressing", name, ELL_ERROR);
        return nullptr;
    }
    if (crc32(crc32(0L, Z_NULL, 0), output.data, header.UncompressedSize) != header.CRC32)
    {
        os::Printer::log("file fails its CRC-32 check.", name, ELL_ERROR);
        return nullptr;
    }
    return createMemoryReadFile(output.release(), static_cast<long>(header.UncompressedSize),
                                entry.storedName.c_str(), true);
}

// ---- Create functions ----

boost::intrusive_ptr<IFileArchive> createZipArchive(IReadFile* file, bool ignoreCase,
                                                    bool ignorePaths)
{
    return adopt(new (memory::EMH_DEFAULT) CZipReader(file, ignoreCase, ignorePaths));
}

bool isZipFile(IReadFile* file)
{
    return CZipReader::isValid(file);
}

}  // namespace ferrix::io
