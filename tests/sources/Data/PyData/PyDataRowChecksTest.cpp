#include "Data/PyData/PyDataArrays.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/RecordBytes.h"
#include "support/CapturingLogger.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

using RecordBytes::Append32;
using RecordBytes::Bytes;
using RecordBytes::BytesStream;

struct Func
{
    std::int32_t destProp;
    std::int32_t formula;
    std::int32_t param1;
    std::int32_t param2;
};

void AppendClass(Bytes& bytes, const std::vector<Func>& funcs)
{
    Append32(bytes, static_cast<std::uint32_t>(funcs.size()));
    for (const Func& f : funcs)
    {
        for (std::int32_t v : {f.destProp, f.formula, f.param1, f.param2, 0})
        {
            Append32(bytes, static_cast<std::uint32_t>(v));
        }
    }
}

TEST(PyDataRowChecksTest, BadPropertyIdsAreReportedWithTableAndRowAndApplyNothing)
{
    Bytes table;
    Append32(table, 3);
    AppendClass(table, {{38, 1, -666, 151}, {223, 9, 0, 0}});  // fine
    AppendClass(table, {
                           {-1, 0, 1, -1},    // a group names class rows, not properties
                           {224, 7, 5, 0},    // DestProp past the last property
                           {38, 1, 0, -1},    // linear scaled by no property
                           {38, 4, 300, 0},   // adds a property that does not exist
                           {38, 2, 1, 9999},  // a clamp's bounds are values
                           {999, 3, 0, 0},    // does nothing, so names nothing
                           {38, 8, 0, 0},     // ends the list
                           {-5, 7, 0, 0},     // never applied
                       });
    AppendClass(table, {{46, 6, 224, 0}});
    BytesStream stream(table);
    PyDataArrays arrays(nullptr);
    testing_support::CapturingLogger logger;
    EXPECT_TRUE(arrays.reloadData(&stream, "character_classes_pyarray.bin"));
    EXPECT_EQ(logger.text(),
              "[PyData Arrays] : bad property id 224 in DestProp of entry 1 in table ClassTable "
              "at row 1\n"
              "[PyData Arrays] : bad property id -1 in Param2 of entry 2 in table ClassTable at "
              "row 1\n"
              "[PyData Arrays] : bad property id 300 in Param1 of entry 3 in table ClassTable at "
              "row 1\n"
              "[PyData Arrays] : bad property id 224 in Param1 of entry 0 in table ClassTable at "
              "row 2\n");
    EXPECT_EQ(stream.tell(), stream.size());

    ASSERT_EQ(Arrays::ClassTable::size, 3u);
    const Structs::ClassFuncList* rows = Arrays::ClassTable::members;
    EXPECT_EQ(rows[0].list_entries[0].Formula, 1);
    EXPECT_EQ(rows[0].list_entries[1].Formula, 9);
    // The bad entries keep their place and values but change nothing any more.
    const std::int32_t expected[] = {0, 3, 3, 3, 2, 3, 8, 7};
    ASSERT_EQ(rows[1].list_entriesSize, std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i)
    {
        EXPECT_EQ(rows[1].list_entries[i].Formula, expected[i]) << "entry " << i;
    }
    EXPECT_EQ(rows[1].list_entries[1].DestProp, 224);
    EXPECT_EQ(rows[2].list_entries[0].Formula, 3);
}

}  // namespace
