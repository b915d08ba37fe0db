#include "io/CZipWriter.h"

#include "ferrix/io/IWriteFile.h"
#include "ferrix/os/Printer.h"

#include "base/LittleEndian.h"

#include <boost/crc.hpp>

#include <cstdint>

namespace ferrix::io
{

namespace
{

constexpr core::u32 LOCAL_HEADER_BYTES = 30;
constexpr core::u32 CENTRAL_ENTRY_BYTES = 46;
constexpr core::u32 END_RECORD_BYTES = 22;
constexpr core::u16 ZIP_VERSION = 10;

}  // namespace

CZipWriter::CZipWriter(IWriteFile* file) : m_file(file) {}

CZipWriter::~CZipWriter()
{
    // A short write was logged where it happened; a destructor has no caller to tell.
    static_cast<void>(finish());
}

bool CZipWriter::addNewFile(const core::stringc& name, const void* data, unsigned long size)
{
    const core::u64 memberBytes = static_cast<core::u64>(LOCAL_HEADER_BYTES) + name.size() + size;
    const core::u64 directoryBytes =
        m_centralDirectorySize + static_cast<core::u64>(CENTRAL_ENTRY_BYTES) + name.size();
    if (m_file == nullptr || m_names.size() >= MAX_MEMBERS || name.size() > MAX_NAME_LENGTH ||
        (data == nullptr && size != 0) ||
        m_offset + memberBytes + directoryBytes + END_RECORD_BYTES > UINT32_MAX)
    {
        os::Printer::log("Zip writer refuses a member past the format's limits", name.c_str(),
                         ELL_ERROR);
        return false;
    }
    if (m_writeFailed)
    {
        return false;
    }
    boost::crc_32_type crc;
    crc.process_bytes(data, size);
    const core::u32 checksum = crc.checksum();
    const core::u32 size32 = static_cast<core::u32>(size);
    const core::u16 nameLength = static_cast<core::u16>(name.size());

    core::u8 local[LOCAL_HEADER_BYTES] = {};
    WriteU32Le(local, 0x04034B50);
    WriteU16Le(local + 4, ZIP_VERSION);
    WriteU32Le(local + 14, checksum);
    WriteU32Le(local + 18, size32);
    WriteU32Le(local + 22, size32);
    WriteU16Le(local + 26, nameLength);

    SZIPCDFileHeader central;
    WriteU32Le(central.bytes, 0x02014B50);
    WriteU16Le(central.bytes + 4, ZIP_VERSION);
    WriteU16Le(central.bytes + 6, ZIP_VERSION);
    WriteU32Le(central.bytes + 16, checksum);
    WriteU32Le(central.bytes + 20, size32);
    WriteU32Le(central.bytes + 24, size32);
    WriteU16Le(central.bytes + 28, nameLength);
    WriteU32Le(central.bytes + 42, m_offset);
    m_centralEntries.push_back(central);
    m_names.push_back(name);

    m_centralDirectorySize += static_cast<core::u32>(nameLength) + CENTRAL_ENTRY_BYTES;
    m_offset += static_cast<core::u32>(memberBytes);

    return put(local, LOCAL_HEADER_BYTES) && put(name.data(), nameLength) && put(data, size32);
}

bool CZipWriter::finish()
{
    if (m_file == nullptr)
    {
        return !m_writeFailed;
    }
    bool written = true;
    for (std::size_t i = 0; written && i < m_centralEntries.size(); ++i)
    {
        written = put(m_centralEntries[i].bytes, CENTRAL_ENTRY_BYTES) &&
                  put(m_names[i].data(), static_cast<core::u32>(m_names[i].size()));
    }
    core::u8 end[END_RECORD_BYTES] = {};
    const core::u16 count = static_cast<core::u16>(m_centralEntries.size());
    WriteU32Le(end, 0x06054B50);
    WriteU16Le(end + 8, count);
    WriteU16Le(end + 10, count);
    WriteU32Le(end + 12, m_centralDirectorySize);
    WriteU32Le(end + 16, m_offset);
    written = written && put(end, END_RECORD_BYTES);
    m_file->flush();
    m_file = nullptr;
    return written;
}

bool CZipWriter::put(const void* bytes, core::u32 count)
{
    if (m_writeFailed)
    {
        return false;
    }
    if (count == 0)
    {
        return true;
    }
    const core::s32 written = m_file->write(bytes, count);
    if (written < 0 || static_cast<core::u32>(written) != count)
    {
        m_writeFailed = true;
        os::Printer::log(
            "Zip writer: the file took fewer bytes than given, the archive is incomplete",
            m_file->getFileName(), ELL_ERROR);
        return false;
    }
    return true;
}

}  // namespace ferrix::io
