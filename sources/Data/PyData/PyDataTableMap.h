#pragma once

#include "Utils/IStreamBase.h"

#include <cstdint>
#include <span>

/// One generated design-data table: where it is stored and the functions that fill, free and
/// search it. The entries are generated from the record schema.
struct PyDataTableInfo
{
    /// The data name of its files ("ai" for "pydata/ai_pyarray.bin").
    const char* dataName;
    /// The table's name, as GetOID knows it.
    const char* tableName;
    /// The name of its record type, as GetOID knows it.
    const char* recordName;
    /// Reads the table's rows; false on broken data (reported).
    bool (*read)(IStreamBase* stream);
    void (*finalize)();
    /// Reads the table's row names (readNames or skipNames); false on broken data (reported).
    bool (*readNames)(IStreamBase* stream);
    void (*finalizeNames)();
    /// Ends the table with the arrays that loaded it: rows and names freed, row count 0, so
    /// code that runs later finds an empty table rather than a count without rows.
    void (*clear)();
    /// Field name to member id of the record type, or -1.
    std::int32_t (*recordLookup)(const char* name);
    /// Row name to row index of the table, or -1.
    std::int32_t (*tableLookup)(const char* name);
};

/// The generated tables, data names in load order and tables in file order within each. A data
/// name's tables are listed only as far as the schema describes them in file order.
std::span<const PyDataTableInfo> GetPyDataTables();
/// The 36 data names of the table files, in load order.
std::span<const char* const> GetPyDataNames();
/// Per data name of GetPyDataNames: true when a bundle may leave its files out (tables of our
/// own that the original data does not have).
std::span<const bool> GetPyDataOptional();
/// The 27 names of the constants files, in load order.
std::span<const char* const> GetPyConstantsNames();
