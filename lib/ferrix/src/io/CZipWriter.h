#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/SAllocator.h"
#include "ferrix/core/engineString.h"

#include <vector>

namespace ferrix::io
{

class IWriteFile;

/// A central directory entry of a zip archive, kept as its 46 encoded bytes.
struct SZIPCDFileHeader
{
    core::u8 bytes[46] = {};
};

/// Writes a zip archive of stored members: each addNewFile writes one member, finish writes the
/// central directory and end record (destroying an unfinished writer finishes it unchecked).
class CZipWriter : public IReferenceCounted
{
public:
    /// Most members the 16-bit counts of the end record can hold.
    static constexpr std::size_t MAX_MEMBERS = 0xFFFF;
    /// Longest member name the 16-bit name length can hold.
    static constexpr std::size_t MAX_NAME_LENGTH = 0xFFFF;

    /// Writes to file, positioned where the archive begins; not grabbed: the caller keeps it
    /// alive until the writer is destroyed.
    explicit CZipWriter(IWriteFile* file);
    /// Finishes the archive when finish was not called.
    ~CZipWriter() override;

    /// Writes one stored member. False, with nothing written and a log line, when the name or
    /// the member count passes the format's 16-bit limits or the archive would pass 4 GiB; false
    /// when the file took fewer bytes than given, now or before (logged once).
    [[nodiscard]] bool addNewFile(const core::stringc& name, const void* data, unsigned long size);
    /// Writes the central directory and end record and flushes the file, once. False when the file
    /// took fewer bytes than given at any point: the archive is then incomplete.
    [[nodiscard]] bool finish();

private:
    /// Writes count bytes; false, logged the first time, once the file has taken fewer.
    bool put(const void* bytes, core::u32 count);

    IWriteFile* m_file;
    bool m_writeFailed = false;
    core::u32 m_offset = 0;
    core::u32 m_centralDirectorySize = 0;
    std::vector<SZIPCDFileHeader, core::SAllocator<SZIPCDFileHeader>> m_centralEntries;
    std::vector<core::stringc, core::SAllocator<core::stringc>> m_names;
};

}  // namespace ferrix::io
