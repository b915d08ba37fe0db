#include "Data/PyData/PyDataStructs_levels.h"

#include "Data/PyData/PyDataStructs_dialogs.h"
#include "Data/PyData/PyDataStructs_menus.h"
#include "Data/PyData/PyDataStructs_text.h"
#include "Data/PyData/PyDataStructs_trophies.h"
#include "Data/PyData/PyDataTables.h"
#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace
{

using namespace RecordTestSupport;

TEST(PyDataStructsLevelsTest, RecordSizes)
{
    ExpectRecordSizes({
        SizeOf<Structs::LevelDeclaration>("LevelDeclaration", 54, 15),
        SizeOf<Structs::FastTravelDestination>("FastTravelDestination", 20, 5),
        SizeOf<Structs::WldMapLocation>("WldMapLocation", 12, 3),
        SizeOf<Structs::WorldMapLocker>("WorldMapLocker", 8, 2),
        SizeOf<Structs::Rect>("Rect", 16, 4),
        SizeOf<Structs::DesignSettings>("DesignSettings", 172, 43),
        SizeOf<Structs::GameDifficulty>("GameDifficulty", 20, 5),
        SizeOf<Structs::GameOption>("GameOption", 28, 7),
        SizeOf<Structs::HelpPage>("HelpPage", 8, 2),
        SizeOf<Structs::HintPage>("HintPage", 8, 2),
        SizeOf<Structs::FontColorDef>("FontColorDef", 8, 2),
        SizeOf<Structs::LangSheetList>("LangSheetList", 4, 1),
        SizeOf<Structs::LangSheet>("LangSheet", 8, 2),
        SizeOf<Structs::DialogActor>("DialogActor", 12, 3),
        SizeOf<Structs::DialogStepList>("DialogStepList", 4, 1),
        SizeOf<Structs::DialogStep>("DialogStep", 16, 4),
        SizeOf<Structs::Trophy>("Trophy", 28, 7),
    });
}

TEST(PyDataStructsLevelsTest, NameOnlyTypesListTheirOwnSlotsFirst)
{
    struct Case
    {
        const char* type;
        const std::string_view* names;
        std::size_t count;
        std::vector<std::string> expected;
    };
#define NAMES(T) Structs::T::m_dataNames, std::size(Structs::T::m_dataNames)
    const Case cases[] = {
        {"Anim", NAMES(Anim), {"OffsetX", "OffsetY", "", ""}},
        {"GameOptionToggle", NAMES(GameOptionToggle), std::vector<std::string>(8, "")},
        {"SimpleAnim", NAMES(SimpleAnim), {"AnimID", "ResID"}},
        {"DialogCondition", NAMES(DialogCondition), {"Condition", "Script"}},
        {"ConditionalDialog", NAMES(ConditionalDialog), {"List"}},
        {"WldMapLocation", NAMES(WldMapLocation), {"Name", "State", "LocationLevels"}},
    };
#undef NAMES
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(std::vector<std::string>(c.names, c.names + c.count), c.expected);
    }
    EXPECT_EQ(std::size(Structs::RepeatableSprite::m_dataNames), 10u);
    EXPECT_EQ(Structs::GetMemberIDByString<Structs::Trophy>("Tavlink"), 2);
    EXPECT_EQ(Structs::GetMemberIDByString<Structs::DialogStepList>("steps"), 0);
}

TEST(PyDataStructsLevelsTest, ALevelPacksItsOneByteFields)
{
    Bytes bytes = {1};            // Dbg_IsStable
    AppendString(bytes, "");      // DynamicBusRouting
    Append32(bytes, 2);           // Hub
    bytes.push_back(1);           // IsRandom: byte 9
    Append32(bytes, 0x11223344);  // LevelDescription: from byte 10
    AppendString(bytes, "");      // LevelFile
    for (std::uint32_t v = 100; v < 109; ++v)
    {
        Append32(bytes, v);  // LevelName .. MonsterLvlMinNightmare
    }
    ASSERT_EQ(bytes.size(), 54u);
    ASSERT_EQ(bytes[9], 1);
    BytesStream stream(bytes);
    Structs::LevelDeclaration level;
    ASSERT_TRUE(level.read(&stream));
    EXPECT_TRUE(level.IsRandom);
    EXPECT_EQ(level.LevelDescription, 0x11223344);
    EXPECT_EQ(level.MonsterLvlMinNightmare, 108);
    ASSERT_NE(level.DynamicBusRouting, nullptr);
    EXPECT_STREQ(level.LevelFile, "");
    level.finalize();
    level.finalize();
    EXPECT_EQ(level.DynamicBusRouting, nullptr);
    EXPECT_EQ(level.LevelFileLength, 0u);
    EXPECT_EQ(level.Hub, 2);
}

TEST(PyDataStructsLevelsTest, ReadingAListAgainReplacesItsElements)
{
    Bytes first;
    Append32(first, 2);
    AppendString(first, "en/menu.txt");
    AppendString(first, "MENU");
    AppendString(first, "en/hud.txt");
    AppendString(first, "HUD");
    Bytes second;
    Append32(second, 0);
    BytesStream firstStream(first);
    BytesStream secondStream(second);
    Structs::LangSheetList sheets;
    ASSERT_TRUE(sheets.read(&firstStream));
    ASSERT_EQ(sheets.listSize, 2u);
    EXPECT_STREQ(sheets.list[1].name, "HUD");
    ASSERT_TRUE(sheets.read(&secondStream));
    EXPECT_EQ(secondStream.tell(), 4u);
    EXPECT_EQ(sheets.listSize, 0u);
    EXPECT_NE(sheets.list, nullptr);
    sheets.finalize();
    EXPECT_EQ(sheets.list, nullptr);

    Bytes dialog;
    Append32(dialog, 1);
    for (std::uint32_t v : {1u, 3u, 0x1D000Au, 0xFFFFFFFFu})
    {
        Append32(dialog, v);
    }
    BytesStream dialogStream(dialog);
    Structs::DialogStepList steps;
    ASSERT_TRUE(steps.read(&dialogStream));
    ASSERT_EQ(steps.stepsSize, 1u);
    EXPECT_EQ(steps.steps[0].TitleText, -1);
    steps.finalize();

    // A record of scalars only is left as it is.
    BytesStream trophyStream(Bytes(28, 7));
    Structs::Trophy trophy;
    ASSERT_TRUE(trophy.read(&trophyStream));
    trophy.finalize();
    EXPECT_EQ(trophy.Type, 0x07070707);
}

class PyDataStructsLevelsFixtureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE((ReadFixtureTables<Arrays::FastTravelList, Arrays::LevelList>("levels")));
        ASSERT_TRUE((ReadFixtureTables<Arrays::WorldMap, Arrays::WorldMapLockers>("worldmap")));
        ASSERT_TRUE(ReadFixtureTables<Arrays::RectTable>("common"));
        ASSERT_TRUE((ReadFixtureTables<Arrays::DesignSettingsTable, Arrays::GameDifficulties,
                                       Arrays::GameOptionTable>("design")));
        ASSERT_TRUE((ReadFixtureTables<Arrays::HelpPages, Arrays::HintPages>("help_pages")));
        ASSERT_TRUE(ReadFixtureTables<Arrays::FontPalette>("fonts"));
        ASSERT_TRUE(ReadFixtureTables<Arrays::StrID_Languages>("common_text"));
        ASSERT_TRUE((ReadFixtureTables<Arrays::DialogActors, Arrays::Dialogs>("dialogs")));
        ASSERT_TRUE(ReadFixtureTables<Arrays::TrophyTable>("trophies"));
    }

    void TearDown() override
    {
        FreeTables<Arrays::FastTravelList, Arrays::LevelList, Arrays::WorldMap,
                   Arrays::WorldMapLockers, Arrays::RectTable, Arrays::DesignSettingsTable,
                   Arrays::GameDifficulties, Arrays::GameOptionTable, Arrays::HelpPages,
                   Arrays::HintPages, Arrays::FontPalette, Arrays::StrID_Languages,
                   Arrays::DialogActors, Arrays::Dialogs, Arrays::TrophyTable>();
    }
};

TEST_F(PyDataStructsLevelsFixtureTest, EveryTableRoundTrips)
{
    ASSERT_EQ(Arrays::LevelList::size, 3u);
    EXPECT_STREQ(Arrays::LevelList::members[0].DynamicBusRouting, "village.xml");
    EXPECT_EQ(Arrays::LevelList::members[0].MonsterLvlMinNightmare, 21);
    EXPECT_TRUE(Arrays::LevelList::members[2].IsRandom);
    EXPECT_EQ(Arrays::LevelList::members[2].Hub, -1);
    EXPECT_STREQ(Arrays::FastTravelList::members[1].LevelName, "forest");
    EXPECT_EQ(Arrays::FastTravelList::members[1].StringId, 0x1F0004);

    ASSERT_EQ(Arrays::WorldMap::size, 3u);
    ASSERT_EQ(Arrays::WorldMap::members[1].LocationLevelsSize, 2u);
    EXPECT_EQ(Arrays::WorldMap::members[1].LocationLevels[1], 2);
    EXPECT_EQ(Arrays::WorldMapLockers::members[2].QuestID, 1);

    EXPECT_EQ(Arrays::RectTable::members[1].Width, 4);
    const Structs::DesignSettings& design = Arrays::DesignSettingsTable::members[0];
    EXPECT_EQ(design.AggroTargetSwitchPct, 1.2f);
    EXPECT_EQ(design.StateSlowed, 2);
    EXPECT_EQ(design.ZoomMinLimit, 12.5f);
    EXPECT_EQ(Arrays::GameDifficulties::members[2].XPRewardModifier, 200);
    EXPECT_EQ(Arrays::GameOptionTable::members[2].Type, 2);
    EXPECT_EQ(Arrays::GameOptionTable::members[2].ValueStr, 0x200006);
    EXPECT_EQ(Arrays::HelpPages::members[0].HelpStringText, 0x210002);
    EXPECT_EQ(Arrays::HintPages::members[1].HintStringID, 0x21000B);
    ASSERT_EQ(Arrays::FontPalette::size, 7u);
    EXPECT_EQ(Arrays::FontPalette::members[6].textcolor, 0xC0C0C0u);

    const Structs::LangSheetList& symbols = Arrays::StrID_Languages::members[8];
    ASSERT_EQ(symbols.listSize, 37u);
    EXPECT_STREQ(symbols.list[36].filename, "symbols/misc.txt");
    EXPECT_STREQ(symbols.list[36].name, "MISC");

    EXPECT_STREQ(Arrays::DialogActors::members[1].FrameLabel, "frame_elder");
    ASSERT_EQ(Arrays::Dialogs::members[0].stepsSize, 2u);
    EXPECT_EQ(Arrays::Dialogs::members[0].steps[1].Style, 3);
    EXPECT_EQ(Arrays::Dialogs::members[1].steps[0].TitleText, 0x1D0015);

    ASSERT_EQ(Arrays::TrophyTable::size, 3u);
    EXPECT_EQ(Arrays::TrophyTable::members[1].Desc, -1);
    EXPECT_EQ(Arrays::TrophyTable::members[2].Tavlink, 9);
    EXPECT_EQ(Arrays::TrophyTable::members[2].Type, 2);
}

TEST_F(PyDataStructsLevelsFixtureTest, TheSampleDataKeepsWhatTheGameHardWires)
{
    ASSERT_EQ(Arrays::StrID_Languages::size, 9u);
    for (std::uint32_t pack = 0; pack < 9; ++pack)
    {
        const Structs::LangSheetList& sheets = Arrays::StrID_Languages::members[pack];
        ASSERT_GE(sheets.listSize, 37u);
        // Every pack names its sheets alike; only the files differ.
        for (std::uint32_t sheet = 0; sheet < sheets.listSize; ++sheet)
        {
            EXPECT_STREQ(sheets.list[sheet].name,
                         Arrays::StrID_Languages::members[0].list[sheet].name);
        }
    }
    EXPECT_LE(Arrays::TrophyTable::size, 128u);
    EXPECT_GE(Arrays::WorldMapLockers::size, 3u);
    EXPECT_GE(Arrays::DesignSettingsTable::size, 1u);
    EXPECT_GE(Arrays::HintPages::size, 1u);
    for (std::uint32_t dialog = 0; dialog < Arrays::Dialogs::size; ++dialog)
    {
        EXPECT_GE(Arrays::Dialogs::members[dialog].stepsSize, 1u);
    }
}

}  // namespace
