#include "Data/Text/DesignDataSheetList.h"

#include "Data/PyData/PyDataTables.h"

namespace
{

/// The sheet's record, or null when the table is not loaded or too short.
const Structs::LangSheet* FindSheet(std::uint32_t pack, std::uint32_t sheet)
{
    using Table = Arrays::StrID_Languages;
    if (Table::members == nullptr || pack >= Table::size)
    {
        return nullptr;
    }
    const Structs::LangSheetList& list = Table::members[pack];
    if (list.list == nullptr || sheet >= list.listSize)
    {
        return nullptr;
    }
    return &list.list[sheet];
}

}  // namespace

const char* DesignDataSheetList::GetSheetFileName(std::uint32_t pack, std::uint32_t sheet) const
{
    const Structs::LangSheet* found = FindSheet(pack, sheet);
    return found != nullptr ? found->filename : nullptr;
}

const char* DesignDataSheetList::GetSheetName(std::uint32_t pack, std::uint32_t sheet) const
{
    const Structs::LangSheet* found = FindSheet(pack, sheet);
    return found != nullptr ? found->name : nullptr;
}
