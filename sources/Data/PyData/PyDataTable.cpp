#include "Data/PyData/PyDataTable.h"

#include "Utils/StreamReader.h"
#include "Utils/memory/CustomAlloc.h"

#include "ferrix/os/Printer.h"

#include <cstring>

namespace TableIO
{

void ReportRowFailure(const char* table, const char* what, std::uint32_t row)
{
    ferrix::os::Printer::logf(ferrix::ELL_ERROR, "[PyData Arrays] : %s in table %s at row %u", what,
                              table, row);
}

void FreeNameArray(char**& names)
{
    const std::uint32_t count = NameArrayCount(names);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        CustomFree(names[i]);
    }
    RecordIO::FreeCountedBlock(names);
    names = nullptr;
}

std::uint32_t NameArrayCount(char* const* names)
{
    return RecordIO::CountedBlockCount(names);
}

bool ReadNameArray(IStreamBase* stream, const char* table, std::uint32_t rowCount, char**& names)
{
    FreeNameArray(names);
    // Each entry takes at least its 4-byte length.
    std::uint32_t count = 0;
    if (!StreamReader::readCount(stream, count, sizeof(std::uint32_t)))
    {
        ReportRowFailure(table, "bad name count", 0);
        return false;
    }
    if (count != rowCount)
    {
        // The names belong to other rows: step over them so that the next table of the file
        // still finds its own block.
        for (std::uint32_t i = 0; i < count; ++i)
        {
            std::uint32_t length = 0;
            if (!StreamReader::readCount(stream, length, 1))
            {
                ReportRowFailure(table, "broken name", i);
                return false;
            }
            stream->skip(length);
        }
        ferrix::os::Printer::logf(
            ferrix::ELL_WARNING,
            "[PyData Arrays] : %u names for %u rows in table %s: no names kept", count, rowCount,
            table);
        return true;
    }
    names = static_cast<char**>(RecordIO::NewCountedBlock(count, sizeof(char*)));
    std::memset(static_cast<void*>(names), 0, std::size_t{count} * sizeof(char*));
    for (std::uint32_t i = 0; i < count; ++i)
    {
        std::uint32_t length = 0;
        if (!StreamReader::readCount(stream, length, 1))
        {
            ReportRowFailure(table, "broken name", i);
            FreeNameArray(names);
            return false;
        }
        names[i] = static_cast<char*>(operator new[](std::size_t{length} + 1, RECORD_MEMORY_HINT));
        if (!StreamReader::readStringEx(stream, names[i], length))
        {
            ReportRowFailure(table, "short name", i);
            names[i][0] = '\0';
            FreeNameArray(names);
            return false;
        }
        names[i][length] = '\0';
    }
    return true;
}

std::int32_t FindName(char* const* names, const char* name)
{
    if (names == nullptr || name == nullptr)
    {
        return -1;
    }
    const std::uint32_t count = NameArrayCount(names);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (std::strcmp(names[i], name) == 0)
        {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

}  // namespace TableIO
