#include "Data/PyData/PyDataRecord.h"

#include "Data/PyData/PyDataStructs.h"
#include "Data/PyData/PyDataTables.h"
#include "Utils/StreamBuffer.h"
#include "support/CapturingLogger.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;

/// A stream holding bytes, read from the start.
class RecordStream : public StreamBuffer
{
public:
    explicit RecordStream(const Bytes& bytes)
    {
        if (!bytes.empty())
        {
            write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        }
    }
};

void AppendWord(Bytes& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

void AppendText(Bytes& bytes, const std::string& text)
{
    AppendWord(bytes, static_cast<std::uint32_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
}

TEST(PyDataRecordTest, GoldenSoundGroupDecodesToItsValues)
{
    RecordStream stream({0x03, 0, 0, 0, 0x61, 0x62, 0x63, 0x01, 0, 0, 0});
    Structs::SoundGroup group;
    ASSERT_TRUE(group.read(&stream));
    EXPECT_EQ(group.EnteringBusLength, 3u);
    EXPECT_EQ(std::memcmp(group.EnteringBus, "abc", 4), 0);
    EXPECT_EQ(group.Positioning3D, 1);
    EXPECT_EQ(stream.tell(), 11u);
}

TEST(PyDataRecordTest, EmptyStringsAndArraysAreNotNull)
{
    Bytes bytes;
    AppendText(bytes, "");
    AppendWord(bytes, 0);
    RecordStream stream(bytes);
    Structs::SoundGroup group;
    ASSERT_TRUE(group.read(&stream));
    ASSERT_NE(group.EnteringBus, nullptr);
    EXPECT_EQ(group.EnteringBus[0], '\0');

    // Four empty lists, then the two flags in consecutive bytes.
    RecordStream sounds(Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0});
    Structs::CharSounds charSounds;
    ASSERT_TRUE(charSounds.read(&sounds));
    EXPECT_NE(charSounds.Die, nullptr);
    EXPECT_EQ(charSounds.DieSize, 0u);
    EXPECT_TRUE(charSounds.IsFlesh);
    EXPECT_FALSE(charSounds.IsMetallic);
    EXPECT_EQ(sounds.tell(), 18u);
}

TEST(PyDataRecordTest, ReadingAgainReplacesStringsAndRecordArrays)
{
    Bytes first;
    AppendWord(first, 3);
    for (std::int32_t i = 0; i < 6; ++i)
    {
        AppendWord(first, static_cast<std::uint32_t>(i));
    }
    Bytes second;
    AppendWord(second, 1);
    AppendWord(second, 7);
    AppendWord(second, static_cast<std::uint32_t>(-1));
    Structs::AIFactions faction;
    RecordStream firstStream(first);
    ASSERT_TRUE(faction.read(&firstStream));
    ASSERT_EQ(faction.factionsSize, 3u);
    EXPECT_EQ(faction.factions[2].Value, 5);
    RecordStream secondStream(second);
    ASSERT_TRUE(faction.read(&secondStream));
    ASSERT_EQ(faction.factionsSize, 1u);
    EXPECT_EQ(faction.factions[0].Id, 7);
    EXPECT_EQ(faction.factions[0].Value, -1);
}

TEST(PyDataRecordTest, ShortReadsAndOversizedCountsFailAndLeaveTheRestZeroed)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
    };
    Bytes cutInString;
    AppendText(cutInString, "IconName");
    cutInString.resize(cutInString.size() - 2);
    Bytes hugeArray;
    AppendWord(hugeArray, 0x40000000u);  // far more factions than bytes left
    AppendWord(hugeArray, 1);
    const Case cases[] = {
        {"empty stream", {}},
        {"count cut short", {1, 0}},
        {"string longer than the data", cutInString},
        {"array count past the data", hugeArray},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RecordStream itemStream(c.bytes);
        Structs::Item item;
        EXPECT_FALSE(item.read(&itemStream));
        EXPECT_EQ(item.IconName, nullptr);
        EXPECT_EQ(item.ModularModule, nullptr);
        EXPECT_EQ(item.Name, 0);
        RecordStream factionStream(c.bytes);
        Structs::AIFactions faction;
        EXPECT_FALSE(faction.read(&factionStream));
        EXPECT_EQ(faction.factions, nullptr);
        EXPECT_EQ(faction.factionsSize, 0u);
    }
}

TEST(PyDataRecordTest, ItemReadsItsBasePartFirstAndFinalizesBoth)
{
    Bytes bytes;
    AppendText(bytes, "icon");
    for (int i = 0; i < 4; ++i)
    {
        AppendWord(bytes, static_cast<std::uint32_t>(i + 1));  // PickUpType .. SwooshFX
    }
    bytes.push_back(1);  // Stackable
    for (int i = 0; i < 9; ++i)
    {
        AppendWord(bytes, 0x3f800000u);  // the equip values, 1.0f
    }
    AppendWord(bytes, 42);  // Name
    AppendWord(bytes, 43);  // Material
    AppendText(bytes, "module");
    for (int i = 3; i < 23; ++i)
    {
        AppendWord(bytes, static_cast<std::uint32_t>(100 + i));  // AudioVisualID .. Param6
    }
    ASSERT_EQ(bytes.size(), 149u + 4 + 6);
    RecordStream stream(bytes);
    Structs::Item item;
    ASSERT_TRUE(item.read(&stream));
    EXPECT_STREQ(item.IconName, "icon");
    EXPECT_EQ(item.SwooshFX, 4);
    EXPECT_TRUE(item.Stackable);
    EXPECT_EQ(item.IllusionistEquipValue, 1.0f);
    EXPECT_EQ(item.Name, 42);
    EXPECT_STREQ(item.ModularModule, "module");
    EXPECT_EQ(item.Param6, 122);
    EXPECT_EQ(stream.tell(), bytes.size());

    item.finalize();
    EXPECT_EQ(item.IconName, nullptr);
    EXPECT_EQ(item.IconNameLength, 0u);
    EXPECT_EQ(item.ModularModule, nullptr);
    EXPECT_EQ(item.ModularModuleLength, 0u);
    EXPECT_EQ(item.Name, 42);
}

TEST(PyDataRecordTest, CommandRecordsReadTheirIdFirst)
{
    Bytes bytes;
    AppendWord(bytes, 9);
    AppendWord(bytes, 0xdeadbeef);
    RecordStream stream(bytes);
    Structs::NilCmd nil;
    Structs::ScriptCmd& command = nil;
    ASSERT_TRUE(command.read(&stream));
    EXPECT_EQ(nil.ID, Structs::NilCmd::kCommandId);
    EXPECT_EQ(stream.tell(), 4u);

    Bytes exec = {0, 0, 0, 0, 1};
    AppendWord(exec, 7);
    AppendWord(exec, 2);
    AppendWord(exec, 5);
    AppendWord(exec, 6);
    exec.push_back(0);
    RecordStream execStream(exec);
    auto* record = new (MEMORY_HINT_DEFAULT) Structs::ExecScript();
    ASSERT_TRUE(record->read(&execStream));
    EXPECT_TRUE(record->IsGlobal);
    ASSERT_EQ(record->ScriptAltsSize, 2u);
    EXPECT_EQ(record->ScriptAlts[1], 6);
    EXPECT_FALSE(record->Wait);
    Structs::ScriptCmd* asCommand = record;
    asCommand->finalize();
    EXPECT_EQ(record->ScriptAlts, nullptr);
    delete asCommand;
}

TEST(PyDataRecordTest, MemberIdsAreNameTableSlots)
{
    struct Case
    {
        std::int32_t (*lookup)(const char*);
        const char* name;
        std::int32_t id;
    };
    const Case cases[] = {
        {&Structs::GetMemberIDByString<Structs::Rect>, "PosX", 1},
        {&Structs::GetMemberIDByString<Structs::Rect>, "posx", -1},
        {&Structs::GetMemberIDByString<Structs::Rect>, "Depth", -1},
        {&Structs::GetMemberIDByString<Structs::Item>, "Name", 0},
        {&Structs::GetMemberIDByString<Structs::Item>, "IconName", -1},
        {&Structs::GetMemberIDByString<Structs::Item>, "", 23},
        {&Structs::GetMemberIDByString<Structs::ItemBase>, "IconName", 0},
        {&Structs::GetMemberIDByString<Structs::NilCmd>, "", 0},
        {&Structs::GetMemberIDByString<Structs::NilCmd>, "ID", -1},
        {&Structs::GetMemberIDByString<Structs::ExecScript>, "Wait", 3},
        {&Structs::GetMemberIDByString<Structs::WeaponRef>, "maxRange", 21},
        {&Structs::GetMemberIDByString<Structs::Rect>, nullptr, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name != nullptr ? c.name : "(null)");
        EXPECT_EQ(c.lookup(c.name), c.id);
    }
    EXPECT_EQ(std::size(Structs::BootsRef::m_dataNames), 39u);
    EXPECT_EQ(std::size(Structs::NilCmd::m_dataNames), 2u);
}

TEST(PyDataRecordTest, TablesReadRowsAndNamesAndFreeThemOnce)
{
    Bytes rows;
    AppendWord(rows, 2);
    AppendText(rows, "x");
    AppendWord(rows, 1);
    AppendText(rows, "yz");
    AppendWord(rows, 0);
    RecordStream rowStream(rows);
    ASSERT_TRUE(Arrays::SoundGroupsRouting::read(&rowStream));
    // The names block of the edge case: two rows named a and bc.
    RecordStream names({2, 0, 0, 0, 1, 0, 0, 0, 0x61, 2, 0, 0, 0, 0x62, 0x63});
    ASSERT_TRUE(Arrays::SoundGroupsRouting::readNames(&names));
    EXPECT_EQ(Arrays::GetMemberIDByString<Arrays::SoundGroupsRouting>("bc"), 1);
    EXPECT_EQ(Arrays::GetMemberIDByString<Arrays::SoundGroupsRouting>("B"), -1);

    // A second read leaves only the new rows; the names stay until read again.
    Bytes again;
    AppendWord(again, 3);
    for (int i = 0; i < 3; ++i)
    {
        AppendText(again, "q");
        AppendWord(again, static_cast<std::uint32_t>(i));
    }
    RecordStream againStream(again);
    ASSERT_TRUE(Arrays::SoundGroupsRouting::read(&againStream));
    EXPECT_EQ(Arrays::SoundGroupsRouting::size, 3u);
    EXPECT_EQ(Arrays::SoundGroupsRouting::members[2].Positioning3D, 2);
    EXPECT_EQ(Arrays::GetMemberIDByString<Arrays::SoundGroupsRouting>("a"), 0);

    Arrays::SoundGroupsRouting::finalize();
    EXPECT_EQ(Arrays::SoundGroupsRouting::members, nullptr);
    EXPECT_EQ(Arrays::SoundGroupsRouting::size, 3u);
    Arrays::SoundGroupsRouting::finalize();
    Arrays::SoundGroupsRouting::finalizeNames();
    EXPECT_EQ(Arrays::SoundGroupsRouting::m_memberNames, nullptr);
    Arrays::SoundGroupsRouting::size = 0;
}

TEST(PyDataRecordTest, ABrokenRowIsReportedAndLeavesTheTableSafe)
{
    Bytes rows;
    AppendWord(rows, 2);
    AppendText(rows, "ok");
    AppendWord(rows, 1);
    AppendWord(rows, 50);  // a second string longer than the data
    AppendWord(rows, 0);
    RecordStream stream(rows);
    testing_support::CapturingLogger logger;
    EXPECT_FALSE(Arrays::SoundGroupsRouting::read(&stream));
    EXPECT_EQ(logger.text(), "[PyData Arrays] : short read in table SoundGroupsRouting at row 1\n");
    ASSERT_EQ(Arrays::SoundGroupsRouting::size, 2u);
    EXPECT_STREQ(Arrays::SoundGroupsRouting::members[0].EnteringBus, "ok");
    EXPECT_EQ(Arrays::SoundGroupsRouting::members[1].EnteringBus, nullptr);

    // A row count that cannot fit the bytes left empties the table without allocating it.
    RecordStream huge({0xff, 0xff, 0xff, 0x0f, 0, 0, 0, 0});
    EXPECT_FALSE(Arrays::SoundGroupsRouting::read(&huge));
    EXPECT_EQ(Arrays::SoundGroupsRouting::size, 0u);
    EXPECT_EQ(Arrays::SoundGroupsRouting::members, nullptr);
}

}  // namespace
