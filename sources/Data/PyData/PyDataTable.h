#pragma once

#include "Data/PyData/PyDataRecord.h"
#include "Utils/IStreamBase.h"

#include <cstdint>

/// Helpers of the design-data tables that do not depend on the record type.
namespace TableIO
{

/// Writes "[PyData Arrays] : <what> in table <table> at row <row>" to the standard output.
void ReportRowFailure(const char* table, const char* what, std::uint32_t row);
/// Frees a names array of ReadNameArray (each name, then the array) by the count it was made
/// with; sets it to null; accepts null.
void FreeNameArray(char**& names);
/// The number of entries a names array of ReadNameArray was made with; 0 for null.
std::uint32_t NameArrayCount(char* const* names);
/// Reads a names block (u32 count, then length-prefixed names) after freeing the old names.
/// When the count differs from rowCount the names are skipped and names stays null. False when
/// the block does not fit the bytes left or ends early (names then null).
[[nodiscard]] bool ReadNameArray(IStreamBase* stream, const char* table, std::uint32_t rowCount,
                                 char**& names);
/// The index of the first of count names equal to name (C-string comparison), or -1.
std::int32_t FindName(char* const* names, const char* name);

}  // namespace TableIO

namespace Arrays
{

/// Static storage and readers of one design-data table of Record rows; Table is the generated
/// table class (its kName is the table's name). Main thread only.
template <class Table, class Record>
class TableBase
{
public:
    /// Row count; kept by finalize so that finalizeNames still knows it.
    static inline std::uint32_t size = 0;
    /// The rows, or null; owned by the table.
    static inline Record* members = nullptr;
    /// One NUL-terminated name per row, or null; owned by the table.
    static inline char** m_memberNames = nullptr;

    /// Replaces the rows with the block at the stream's position. A count that cannot fit the
    /// bytes left empties the table; a row that comes short is reported with its index and ends
    /// the read (later rows stay zeroed). False in both cases. A record type with a
    /// checkLoadedRow has each row checked right after it is read.
    [[nodiscard]] static bool read(IStreamBase* stream)
    {
        std::uint32_t count = 0;
        const bool countRead = StreamReader::readCount(stream, count, Record::kMinStreamBytes);
        finalize();
        if (!countRead)
        {
            size = 0;
            TableIO::ReportRowFailure(Table::kName, "bad row count", 0);
            return false;
        }
        size = count;
        members = RecordIO::NewRecords<Record>(count);
        for (std::uint32_t row = 0; row < count; ++row)
        {
            if (!members[row].read(stream))
            {
                TableIO::ReportRowFailure(Table::kName, "short read", row);
                return false;
            }
            // Rows whose fields are used as offsets check them here, where table and row are
            // known.
            if constexpr (requires { members[row].checkLoadedRow(Table::kName, row); })
            {
                members[row].checkLoadedRow(Table::kName, row);
            }
        }
        return true;
    }

    /// Replaces the row names with the block at the stream's position; a count that differs from
    /// size leaves the table without names and the stream after the block. False when the block
    /// is broken.
    [[nodiscard]] static bool readNames(IStreamBase* stream)
    {
        return TableIO::ReadNameArray(stream, Table::kName, size, m_memberNames);
    }
    /// The same as readNames.
    [[nodiscard]] static bool skipNames(IStreamBase* stream) { return readNames(stream); }

    /// Finalizes and destroys the rows; members null, size kept.
    static void finalize()
    {
        if (members == nullptr)
        {
            return;
        }
        const std::uint32_t count = RecordIO::CountedBlockCount(members);
        for (std::uint32_t row = 0; row < count; ++row)
        {
            members[row].finalize();
        }
        RecordIO::DeleteRecords(members);
        members = nullptr;
    }

    /// Frees the row names; m_memberNames null.
    static void finalizeNames() { TableIO::FreeNameArray(m_memberNames); }
};

/// The row index of the first row of Table named name (exact, case-sensitive), or -1; -1 while
/// the table has no rows or no names.
template <class Table>
std::int32_t GetMemberIDByString(const char* name)
{
    if (Table::size == 0)
    {
        return -1;
    }
    return TableIO::FindName(Table::m_memberNames, name);
}

}  // namespace Arrays
