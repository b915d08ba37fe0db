// The load-time checks of record types whose fields other code uses as offsets. Their
// declarations are generated with the records (a schema type marked "rowCheck"); the table
// reader calls them on each row right after reading it.
#include "Data/PyData/PyDataStructs_characters.h"
#include "Data/PyData/PyDataTable.h"

#include <cstdio>
#include <iterator>

namespace Structs
{

namespace
{

/// The number of character property ids: member ids 0 to 223 of CharacterProperties.
constexpr std::int32_t PROPERTY_COUNT =
    static_cast<std::int32_t>(std::size(CharacterProperties::m_dataOffsets));

/// The formula that changes nothing; a formula with a bad property id is turned into it.
constexpr std::int32_t FORMULA_NOTHING = 3;
/// The formula that ends a class's list: the entries after it are never applied.
constexpr std::int32_t FORMULA_END = 8;

/// Which fields of a ClassFunc hold property ids for its formula.
struct PropertyFields
{
    bool destProp;
    bool param1;
    bool param2;
};

PropertyFields PropertyFieldsOf(std::int32_t formula)
{
    switch (formula)
    {
        case 1:  // linear: Param2 is the scaling property
            return {true, false, true};
        case 4:  // add a property: Param1
        case 5:  // scale by a property: Param1
        case 6:
            return {true, true, false};
        case 2:  // clamp, add a value, set a value
        case 7:
        case 9:
            return {true, false, false};
        default:  // groups name class rows; the other formulas touch nothing
            return {false, false, false};
    }
}

bool IsPropertyId(std::int32_t id)
{
    return id >= 0 && id < PROPERTY_COUNT;
}

}  // namespace

void ClassFuncList::checkLoadedRow(const char* table, std::uint32_t row)
{
    for (std::uint32_t entry = 0; entry < list_entriesSize; ++entry)
    {
        ClassFunc& func = list_entries[entry];
        if (func.Formula == FORMULA_END)
        {
            return;
        }
        const PropertyFields uses = PropertyFieldsOf(func.Formula);
        const struct
        {
            bool used;
            const char* name;
            std::int32_t value;
        } fields[] = {{uses.destProp, "DestProp", func.DestProp},
                      {uses.param1, "Param1", func.Param1},
                      {uses.param2, "Param2", func.Param2}};
        for (const auto& field : fields)
        {
            if (field.used && !IsPropertyId(field.value))
            {
                char what[96];
                std::snprintf(what, sizeof(what), "bad property id %d in %s of entry %u",
                              field.value, field.name, entry);
                TableIO::ReportRowFailure(table, what, row);
                // The class code indexes the property sheet with these ids unchecked: the
                // entry is kept but applies nothing.
                func.Formula = FORMULA_NOTHING;
                break;
            }
        }
    }
}

}  // namespace Structs
