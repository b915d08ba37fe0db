#include "Game/Objects/Characters/Properties/CharProperties.h"

#include "Data/PyData/PyDataTables.h"
#include "Game/Objects/Characters/Character.h"
#include "Utils/StreamBuffer.h"
#include "support/CapturingLogger.h"
#include "support/CharacterWorld.h"
#include "support/MemoryLimitedChild.h"
#include "support/SampleBundle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr std::int32_t TEMP_PROP_1 = 190;
constexpr std::int32_t TEMP_PROP_2 = 191;
constexpr std::int32_t DEFAULTS = 0;
constexpr std::int32_t TYPES = 1;

/// Replaces the class functions of a class row for the life of the object; the functions not
/// given do nothing (kind 3).
class ScopedClassRow
{
public:
    ScopedClassRow(std::int32_t row, const std::vector<std::array<std::int32_t, 5>>& funcs)
        : m_list(Arrays::ClassTable::members[row])
    {
        for (std::uint32_t i = 0; i < m_list.list_entriesSize; ++i)
        {
            Structs::ClassFunc& f = m_list.list_entries[i];
            m_saved.push_back({f.DestProp, f.Formula, f.Param1, f.Param2, f.Param3});
            const std::array<std::int32_t, 5> next =
                i < funcs.size() ? funcs[i] : std::array<std::int32_t, 5>{0, 3, 0, 0, 0};
            f.DestProp = next[0];
            f.Formula = next[1];
            f.Param1 = next[2];
            f.Param2 = next[3];
            f.Param3 = next[4];
        }
    }
    ~ScopedClassRow()
    {
        for (std::uint32_t i = 0; i < m_list.list_entriesSize; ++i)
        {
            Structs::ClassFunc& f = m_list.list_entries[i];
            f.DestProp = m_saved[i][0];
            f.Formula = m_saved[i][1];
            f.Param1 = m_saved[i][2];
            f.Param2 = m_saved[i][3];
            f.Param3 = m_saved[i][4];
        }
    }

private:
    Structs::ClassFuncList& m_list;
    std::vector<std::array<std::int32_t, 5>> m_saved;
};

class CharPropertiesTest : public CharacterWorld
{
protected:
    static std::int32_t ClassRow(const char* name)
    {
        return Arrays::GetMemberIDByString<Arrays::ClassTable>(name);
    }
    std::string NextName() { return "c" + std::to_string(m_count++); }

    int m_count = 0;
};

TEST_F(CharPropertiesTest, RecalculationFollowsTheTypeBits)
{
    struct Case
    {
        const char* name;
        std::int32_t type;
        std::int32_t def;
        std::int32_t base;
        std::int32_t gear;
        bool buffs;
        std::int32_t expected;
    };
    // Layers when present: added 1000 (through PROPS_Add), gear as given, buff 3 with one
    // instance of 7 and buff 5 with instances of 9 then 11.
    const Case cases[] = {
        {"no type: the base", -1, 0, 10, 100, true, 10},
        {"sum of every layer and instance", 4 | 32, 0, 10, 100, true, 10 + 1000 + 100 + 7 + 9 + 11},
        {"sum: a gear value equal to the default adds nothing", 4, 5, 10, 5, false, 10},
        {"first wins: the base", 2 | 32, 0, 10, 100, true, 10},
        {"first wins: added when the base is default", 2 | 32, 0, 0, 100, true, 1000},
        {"first wins: the newest instance of the lowest buff last", 2, 0, 0, 0, true, 7},
        {"buffs win: the newest instance of the highest buff", 1 | 32, 0, 10, 100, true, 11},
        {"buffs win: gear, added, base without buffs", 1 | 32, 0, 10, 100, false, 100},
        {"added: base plus added", 32, 0, 10, 100, true, 1010},
        {"base only", 16, 0, 10, 100, true, 10},
        {"current: changed only directly", 8, 0, 10, 100, true, 1000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ScopedRowValue type(TYPES, TEMP_PROP_1, c.type);
        const ScopedRowValue def(DEFAULTS, TEMP_PROP_1, c.def);
        const ScopedRowValue base(Row("Goblin"), TEMP_PROP_1, c.base);
        Character* ch = MakeCharacter(NextName().c_str(), "Goblin");
        ch->PROPS_Add(TEMP_PROP_1, 1000);
        ch->GetGearSheet()[TEMP_PROP_1] = c.gear;
        if (c.buffs)
        {
            for (const auto& [buff, value] : {std::pair{5, 9}, std::pair{5, 11}, std::pair{3, 7}})
            {
                ch->PROPS_AddBuff(buff, 0, 0, 1, -1, "test")->values[TEMP_PROP_1] = value;
            }
        }
        EXPECT_EQ(ch->RecalcProperty(TEMP_PROP_1), c.expected);
        EXPECT_EQ(ch->PROPS_Get(TEMP_PROP_1), c.expected);
    }
}

TEST_F(CharPropertiesTest, ClassFunctionsOfEveryKind)
{
    using F = std::array<std::int32_t, 5>;
    struct Case
    {
        const char* name;
        std::vector<F> funcs;
        std::int32_t target;
        std::int32_t expected;
    };
    const std::int32_t slow = ClassRow("Debuff_Slow");
    // Base values: TempProp1 2.0 (512), TempProp2 3.0 (768).
    const Case cases[] = {
        {"linear from a recomputed source", {{190, 1, 100, 191, 2}}, 190, 100 + 2 * 3},
        {"linear on the target's own value", {{190, 1, -666, 191, 2}}, 190, 512 + 2 * 3},
        {"clamp", {{190, 2, 0, 300, 0}}, 190, 300},
        {"add a property", {{190, 4, 191, 0, 0}}, 190, 512 + 768},
        {"scale", {{190, 5, 191, 0, 0}}, 190, 512 * 768 / 256},
        {"scale for buffs", {{190, 6, 191, 0, 0}}, 190, 768 * 512 / 256},
        {"add a value", {{190, 7, 5, 0, 0}}, 190, 517},
        {"set", {{190, 9, 42, 0, 0}}, 190, 42},
        {"nothing, and unknown kinds", {{190, 3, 42, 0, 0}, {190, 77, 42, 0, 0}}, 190, 512},
        {"stop ends the row", {{190, 7, 5, 0, 0}, {0, 8, 0, 0, 0}, {190, 7, 5, 0, 0}}, 190, 517},
        {"group runs other rows", {{0, 0, -1, slow, -1}}, 46, -7680},
    };
    const std::int32_t player = ClassRow("Class_Player");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ScopedRowValue classId(Row("Goblin"), 26, player);
        const ScopedRowValue first(Row("Goblin"), TEMP_PROP_1, 512);
        const ScopedRowValue second(Row("Goblin"), TEMP_PROP_2, 768);
        const ScopedClassRow row(player, c.funcs);
        Character* ch = MakeCharacter(NextName().c_str(), "Goblin");
        EXPECT_EQ(ch->PROPS_Get(c.target), c.expected);
        ch->RecalcProperties(true);
        EXPECT_EQ(ch->PROPS_Get(c.target), c.expected) << "re-running the class adds nothing twice";
    }
}

TEST_F(CharPropertiesTest, ACyclicClassGroupStopsWithOneLogLine)
{
    // A goblin before builds the goblins' animation set, which the one below then shares.
    (void)MakeCharacter("first", "Goblin");
    const std::int32_t player = ClassRow("Class_Player");
    const ScopedRowValue classId(Row("Goblin"), 26, player);
    const ScopedClassRow row(player, {{190, 7, 5, 0, 0}, {0, 0, player, player, player}});
    testing_support::CapturingLogger log;
    Character* ch = MakeCharacter("looping", "Goblin");
    // Without a device the goblin's model cannot load either; that line is not the class's.
    const auto classLines = std::count_if(
        log.lines.begin(), log.lines.end(),
        [](const auto& line) { return line.text.find("ClassTable") != std::string::npos; });
    ASSERT_EQ(classLines, 1) << log.text();
    EXPECT_NE(log.text().find("class groups nest deeper than 16"), std::string::npos) << log.text();
    EXPECT_EQ(ch->PROPS_Get(190), 5 * (CharProperties::MAX_CLASS_DEPTH + 1))
        << "each level added its value before the group that went too deep";
}

TEST_F(CharPropertiesTest, PlayerClassesBuildTheirSheetsFromTheSampleBundle)
{
    struct Case
    {
        const char* row;
        std::int32_t id;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"KnightPlayerBase", 38, 12800 + 5 * 10},      // Max_HP from endurance 10
        {"KnightPlayerBase", 83, 512},                 // warrior sword bonus
        {"MagePlayerBase", 43, 5120 + 3 * 10 + 2560},  // Max_MP, then energy added
        {"MagePlayerBase", 166, 512},                  // fire spell bonus
        {"RoguePlayerBase", 60, 1280},                 // dodge clamped, then the rogue's 5.0
        {"KnightPlayerBase_Berserker", 84, 768},       // berserker over warrior over player
        {"KnightPlayerBase_Berserker", 83, 512},
        {"Skeleton", 38, 10240 + 8 * 2},  // monster health by level 2
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.row) + " " + CharProperties::DBG_PROPS_GetName(c.id));
        EXPECT_EQ(MakeCharacter(NextName().c_str(), c.row)->PROPS_Get(c.id), c.expected);
    }
}

TEST_F(CharPropertiesTest, DerivedValuesAndIntegerAccess)
{
    const ScopedRowValue bonusXP(Row("Goblin"), 200, 10 * 256);
    const ScopedRowValue walk(Row("Goblin"), 46, -150 * 256);
    const ScopedRowValue turn(Row("Goblin"), 47, 50 * 256);
    const ScopedRowValue opacity(Row("Goblin"), 49, 80 * 256);
    Character* ch = MakeCharacter("derived", "Goblin");
    EXPECT_EQ(ch->PROPS_GetModifiedXP(100), 109);
    EXPECT_FLOAT_EQ(ch->PROPS_GetWalkSpeed(), 0.0f) << "never negative";
    EXPECT_FLOAT_EQ(ch->PROPS_GetRotationSpeed(), 1.5f);
    EXPECT_FLOAT_EQ(ch->PROPS_GetOpacity(), 1.0f) << "clamped to 1";
    EXPECT_EQ(ch->PROPS_GetInt(19), 1) << "level 1";
    ch->PROPS_AddInt(33, 7);
    ch->PROPS_AddInt(33, 5);
    EXPECT_EQ(ch->PROPS_GetInt(33), 12) << "experience is an added property";
    ch->PROPS_SetInt(36, 3);
    EXPECT_EQ(ch->PROPS_Get(36), 768) << "health is changed directly";
    ch->PROPS_SetInt(38, 3);
    EXPECT_EQ(ch->PROPS_GetInt(38), 30) << "a design value cannot be set";
    EXPECT_EQ(ch->PROPS_Get(-1), -1);
    EXPECT_EQ(ch->PROPS_Get(224), -1);
    EXPECT_EQ(ch->RecalcProperty(224), -1);
}

// ---- Names ----

class PropertyNamesTest : public ::testing::Test
{
protected:
    ~PropertyNamesTest() override { CharProperties::UnLoadPropNames(); }
};

TEST_F(PropertyNamesTest, TheBundleNamesEveryPropertyCaseInsensitively)
{
    const std::unique_ptr<IStreamBase> file =
        OpenBundleFile("pydata/character_properties_pystructnames.bin");
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(CharProperties::LoadPropNames(file.get(), CharProperties::PROPERTY_NAMES_FILE));
    for (std::int32_t id = 0; id < PROPERTY_COUNT; ++id)
    {
        ASSERT_EQ(CharProperties::GetPropIDFromName(CharProperties::DBG_PROPS_GetName(id)), id);
    }
    EXPECT_EQ(CharProperties::GetPropIDFromName("max_hp"), 38);
    EXPECT_EQ(CharProperties::GetPropIDFromName("Max_HPs"), -1);
    EXPECT_EQ(CharProperties::GetPropIDFromName(nullptr), -1);
    EXPECT_STREQ(CharProperties::DBG_PROPS_GetName(224), "");
}

TEST_F(PropertyNamesTest, DamagedNamesFilesAreRefusedWithinMemory)
{
    auto u32 = [](std::uint32_t v)
    {
        std::string bytes(4, '\0');
        std::memcpy(bytes.data(), &v, 4);
        return bytes;
    };
    struct Case
    {
        const char* name;
        std::string bytes;
        bool loads;
        const char* field;
    };
    const Case cases[] = {
        {"two names", u32(2) + u32(2) + "HP" + u32(0), true, ""},
        {"empty file", "", false, "count"},
        {"count beyond the bytes", u32(0xFFFFFFFFu) + u32(1) + "A", false, "count"},
        {"length beyond the bytes", u32(1) + u32(0x7FFFFFFFu) + "AB", false, "length"},
        {"a name cut short", u32(2) + u32(1) + "A" + u32(3) + "B", false, "length"},
        {"a missing length", u32(2) + u32(1) + "A", false, "count"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            64u << 20,
            [&c]
            {
                testing_support::CapturingLogger log;
                StreamBuffer stream;
                (void)stream.write(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size()));
                stream.seek(0);
                const bool loaded = CharProperties::LoadPropNames(&stream, "names.bin");
                return std::string(loaded ? "loaded " : "refused ") +
                       std::to_string(CharProperties::GetPropIDFromName("HP")) + " " +
                       std::to_string(log.lines.size()) + " " + log.text();
            });
        ASSERT_TRUE(outcome.returned) << outcome.ending;
        if (c.loads)
        {
            EXPECT_EQ(outcome.text, "loaded 0 0 ");
        }
        else
        {
            EXPECT_EQ(outcome.text.rfind("refused -1 1 names.bin: damaged ", 0), 0u)
                << outcome.text;
            EXPECT_NE(outcome.text.find(c.field), std::string::npos) << outcome.text;
        }
    }
}

}  // namespace
