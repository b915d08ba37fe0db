// The character sheet's natives on a hero made from the sample rows, called through the flash
// player's native path: the sheet's members, spending and taking back stat points, a bought
// reset, choosing a subclass, freezing the hero and the room's difficulty.
#include "Data/PyData/PyDataRecord.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/Text/DesignDataSheetList.h"
#include "Data/Text/StringManager.h"
#include "Game/Controllers/v2Controller.h"
#include "Game/Menus/NativeCommands.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "Game/SaveGames/SavegameManager.h"
#include "support/CharacterWorld.h"
#include "support/NativeCalls.h"
#include "support/SaveFolder.h"

#include "quire/player.h"
#include "quire/standard_method_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

constexpr std::int32_t STRENGTH = PROP_FIRST_STAT;
constexpr std::int32_t DEXTERITY = PROP_FIRST_STAT + 1;
constexpr std::int32_t ENDURANCE = PROP_FIRST_STAT + 2;
constexpr std::int32_t ENERGY = PROP_FIRST_STAT + 3;

class NativeCommandsCharacterTest : public CharacterWorld, public NativeCaller
{
protected:
    NativeCommandsCharacterTest()
    {
        m_strings.SetResourceOpener(&OpenBundleFile);
        App().m_stringManager = &m_strings;
        App().m_settings = &m_settings;
        quire::standard_method_map_init();
        NativeCommands::RegisterAll();
        m_hero = MakeLocalHero();
    }
    ~NativeCommandsCharacterTest() override
    {
        quire::clear_standard_method_map();
        App().m_stringManager = nullptr;
        App().m_settings = nullptr;
    }

    /// The sheet of player index as the movie receives it.
    quire::as_object* Sheet(int index = 0)
    {
        return Call("NativeGetPlayerStats", {quire::as_value(NewObject()), quire::as_value(index)})
            .to_object();
    }
    int Stat(std::int32_t id) const { return m_hero->PROPS_GetInt(id); }
    /// Stores value (24.8) as the hero's final property id, as a level save restores it.
    void SetFinal(std::int32_t id, std::int32_t value)
    {
        PropertySheet final = m_hero->GetFinalSheet();
        CharProperties::_SetProperty(final, id, value);
        m_hero->RestoreSheets(m_hero->GetAddedSheet(), final);
    }

    testing_support::SaveFolder m_folder;
    DesignDataSheetList m_sheets;
    StringManager m_strings{&m_sheets};
    SavegameManager m_settings;
    Character* m_hero = nullptr;
};

TEST_F(NativeCommandsCharacterTest, TheSheetShowsWholeUnitsRoundedDownAndTheWeaponlessBonuses)
{
    ASSERT_NE(m_hero, nullptr);
    m_hero->SG_SetPlayerName("Aldric");
    const std::int32_t leech =
        Structs::GetMemberIDByString<Structs::CharacterProperties>("Leech_HP");
    ASSERT_GE(leech, 0);
    struct Case
    {
        std::int32_t stored;
        double shown;
    };
    for (const Case& c : {Case{448, 1}, Case{-128, -1}, Case{256, 1}, Case{-256, -1}, Case{0, 0}})
    {
        SetFinal(leech, c.stored);
        EXPECT_EQ(Member(Sheet(), "Leech_HP").to_number(), c.shown) << c.stored;
    }

    quire::as_object* sheet = Sheet();
    EXPECT_STREQ(Member(sheet, "Name").to_string(), "Aldric");
    EXPECT_STREQ(Member(sheet, "Class").to_string(), m_hero->GetClassName());
    EXPECT_EQ(Member(sheet, "Level").to_number(), m_hero->GetLevel());
    EXPECT_EQ(Member(sheet, "Stat_Points").to_number(), Stat(PROP_STAT_POINTS));
    EXPECT_EQ(Member(sheet, "Max_HP").to_number(), m_hero->PROPS_GetInt(PROP_MAX_HP));
    // Without weapons every bonus is 0 and both hands show their own properties.
    EXPECT_EQ(Member(sheet, "Damage_Min_Off_Hand").to_number(), Stat(PROP_DAMAGE_MIN_OFF));
    EXPECT_EQ(Member(sheet, "Damage_Max_Off_Hand").to_number(), Stat(PROP_DAMAGE_MAX_OFF));
    EXPECT_EQ(Member(sheet, "Rating_Attack").to_number(), Stat(PROP_RATING_ATTACK));
    for (const char* flag : {"IsWeaponTwoHanded", "HasOffHandWeapon", "HasStaff", "HasBow"})
    {
        EXPECT_EQ(Member(sheet, flag).get_type(), quire::as_value::BOOLEAN) << flag;
        EXPECT_FALSE(Member(sheet, flag).to_bool()) << flag;
    }

    // A bad index or no object: the object comes back unfilled, or the null object.
    for (const int index : {-1, 1})
    {
        quire::as_object* empty = NewObject();
        EXPECT_EQ(Call("NativeGetPlayerStats", {quire::as_value(empty), quire::as_value(index)})
                      .to_object(),
                  empty);
        EXPECT_STREQ(Member(empty, "Name").to_string(), "<none>") << index;
    }
    const quire::as_value none =
        Call("NativeGetPlayerStats", {quire::as_value(7), quire::as_value(0)});
    EXPECT_EQ(none.get_type(), quire::as_value::OBJECT);
    EXPECT_EQ(none.to_object(), nullptr);
}

TEST_F(NativeCommandsCharacterTest, TheIconFollowsTheClassRow)
{
    ASSERT_NE(m_hero, nullptr);
    struct Case
    {
        std::int32_t row;
        double icon;
    };
    for (const Case& c : {Case{263, 1}, Case{264, 1}, Case{265, 1}, Case{290, 3}, Case{292, 3},
                          Case{325, 2}, Case{327, 2}, Case{0, 1}, Case{289, 1}, Case{328, 1}})
    {
        m_hero->SG_SetPlayerClass(c.row);
        EXPECT_EQ(Member(Sheet(), "Icon").to_number(), c.icon) << c.row;
    }
}

TEST_F(NativeCommandsCharacterTest, PointsAreSpentOneByOneAndOnlyWhatWasSpentComesBack)
{
    ASSERT_NE(m_hero, nullptr);
    const int points = Stat(PROP_STAT_POINTS);
    ASSERT_GE(points, 3);
    const int strength = Stat(STRENGTH);
    const int endurance = Stat(ENDURANCE);
    const int dexterity = Stat(DEXTERITY);
    const int energy = Stat(ENERGY);
    const int saves = m_hero->m_saveCount;
    for (const int stat : {0, 0, 2, 4, -1})
    {
        const quire::as_value result =
            Call("NativeStatsAssignPoint", {quire::as_value(stat), quire::as_value(0)});
        EXPECT_TRUE(result.is_undefined()) << stat;
    }
    EXPECT_EQ(Stat(PROP_STAT_POINTS), points - 3) << "stat numbers 4 and -1 spend nothing";
    EXPECT_EQ(Stat(STRENGTH), strength + 2);
    EXPECT_EQ(Stat(ENDURANCE), endurance + 1);
    EXPECT_EQ(m_hero->m_saveCount, saves) << "spending is not saved";
    (void)Call("NativeStatsAssignPoint", {quire::as_value(1), quire::as_value(1)});
    EXPECT_EQ(Stat(PROP_STAT_POINTS), points - 3) << "no hero at index 1";

    struct Case
    {
        std::vector<int> amounts;
        int points;
        int strength;
        int endurance;
        const char* what;
    };
    const std::vector<Case> cases = {
        {{3, 0, 0, 0}, points - 3, strength + 2, endurance + 1, "more strength than spent"},
        {{0, 0, -1, 0}, points - 3, strength + 2, endurance + 1, "a negative amount"},
        {{0, 1, 0, 0}, points - 3, strength + 2, endurance + 1, "dexterity never spent"},
        {{2, 0, 1, 0}, points, strength, endurance, "what was spent"},
    };
    for (const Case& c : cases)
    {
        std::vector<quire::as_value> args;
        for (const int amount : c.amounts)
        {
            args.emplace_back(amount);
        }
        args.emplace_back(0);
        (void)Call("NativeStatsRemoveAssign", args);
        EXPECT_EQ(Stat(PROP_STAT_POINTS), c.points) << c.what;
        EXPECT_EQ(Stat(STRENGTH), c.strength) << c.what;
        EXPECT_EQ(Stat(ENDURANCE), c.endurance) << c.what;
        EXPECT_EQ(Stat(DEXTERITY), dexterity) << c.what;
        EXPECT_EQ(Stat(ENERGY), energy) << c.what;
    }
    EXPECT_EQ(m_hero->m_saveCount, saves + 1) << "the taking back is saved";
}

TEST_F(NativeCommandsCharacterTest, AResetCostsAHundredGoldALevelAndTakesAtMostTheGoldHeld)
{
    ASSERT_NE(m_hero, nullptr);
    (void)m_hero->AddGold(500 - m_hero->GetGold());
    ASSERT_TRUE(m_hero->IncStatStr());
    SetFinal(PROP_LEVEL, 12 << 8);
    ASSERT_EQ(m_hero->GetLevel(), 12);
    const int points = Stat(PROP_STAT_POINTS);

    EXPECT_EQ(Call("NativeStatsReset", {quire::as_value(0), quire::as_value(true)}).to_number(),
              1200);
    EXPECT_EQ(m_hero->GetGold(), 500) << "the price only";
    EXPECT_EQ(Stat(PROP_STAT_POINTS), points);

    EXPECT_EQ(Call("NativeStatsReset", {quire::as_value(0), quire::as_value(false)}).to_number(),
              1200);
    EXPECT_EQ(m_hero->GetGold(), 0);
    EXPECT_EQ(Stat(PROP_STAT_POINTS), points + 1) << "the spent point came back";

    EXPECT_TRUE(
        Call("NativeStatsReset", {quire::as_value(3), quire::as_value(false)}).is_undefined());
}

TEST_F(NativeCommandsCharacterTest, ASubclassIsChosenOnceFromABaseClassAndSaved)
{
    ASSERT_NE(m_hero, nullptr);
    struct Case
    {
        std::int32_t from;
        double choice;
        std::int32_t to;
    };
    for (const Case& c :
         {Case{263, 1, 265}, Case{263, 0, 264}, Case{290, 1, 292}, Case{325, 0, 326},
          Case{263, 2, 263}, Case{263, -1, 263}, Case{264, 0, 264}, Case{292, 1, 292}})
    {
        m_hero->SG_SetPlayerClass(c.from);
        const int saves = m_hero->m_saveCount;
        (void)Call("NativeSelectClassSpec", {quire::as_value(c.choice)});
        EXPECT_EQ(m_hero->SG_GetPlayerClass(), c.to) << c.from << " with " << c.choice;
        EXPECT_EQ(m_hero->m_saveCount, saves + (c.to != c.from ? 1 : 0)) << c.from;
    }

    m_hero->SG_SetPlayerClass(290);
    quire::as_object* names = NewObject();
    EXPECT_EQ(Call("NativeGetPossibleClassSpec", {quire::as_value(names)}).to_object(), names);
    const auto& rows = Arrays::CharacterTable::members;
    EXPECT_STREQ(Member(names, "Class1Name").to_string(),
                 m_strings.getString(rows[291].ClassString));
    EXPECT_STREQ(Member(names, "Class2Name").to_string(),
                 m_strings.getString(rows[292].ClassString));
    EXPECT_STREQ(Member(names, "Class2Desc").to_string(),
                 m_strings.getString(rows[292].ClassDescString));
    EXPECT_STRNE(Member(names, "Class1Name").to_string(), "");
    EXPECT_TRUE(Call("NativeGetPossibleClassSpec", {quire::as_value(1)}).is_undefined());
}

TEST_F(NativeCommandsCharacterTest, LockingFreezesTheHeroAndBadIndexesChangeNothing)
{
    ASSERT_NE(m_hero, nullptr);
    v2Controller* controller = m_hero->GetController();
    ASSERT_NE(controller, nullptr);
    for (const int index : {-1, 1})
    {
        EXPECT_FALSE(Call("NativeLockCharacter", {quire::as_value(index)}).to_bool());
        EXPECT_FALSE(controller->IsBlocked()) << index;
    }
    const quire::as_value locked = Call("NativeLockCharacter", {quire::as_value(0)});
    EXPECT_EQ(locked.get_type(), quire::as_value::BOOLEAN);
    EXPECT_FALSE(locked.to_bool());
    EXPECT_TRUE(controller->IsBlocked());
    (void)Call("NativeUnlockCharacter", {quire::as_value(0)});
    EXPECT_FALSE(controller->IsBlocked());

    for (const double difficulty : {2.0, 3.0, -1.0, 1.9})
    {
        (void)Call("NativeSetCurrentDifficulty", {quire::as_value(difficulty)});
    }
    EXPECT_EQ(m_settings.m_difficulty, 1) << "3 and -1 ignored, 1.9 truncated";
}

}  // namespace
