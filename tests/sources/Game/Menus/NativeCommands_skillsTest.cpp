// The skill screen's, the HUD buttons' and the fairy's natives in the running game over the
// sample hub: a skill's panel when locked, learned to the highest level and below it, training
// with and without test-only, the HUD slots across a weapon-set swap, and the active fairy.
#include "Data/Text/StringManager.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "support/HubShop.h"

namespace
{

constexpr int WHIRLWIND = 0;
constexpr int CHARGE = 1;

class NativeCommandsSkillsTest : public testing_support::HubShop
{
protected:
    /// The skill-table row of the hero's skill index.
    Structs::Skill& SkillRow(int index)
    {
        const Structs::SkillList* list = m_hero->GetCharSkillList();
        return Arrays::SkillTable::members[list->List[index]];
    }
    static std::string GameText(int index)
    {
        return App().m_stringManager->getStringIdx(19, index);
    }
    quire::smart_ptr<quire::as_object> Details(int index)
    {
        quire::smart_ptr<quire::as_object> details = NewObject();
        EXPECT_EQ(Call("NativeGetSkillDetails",
                       {quire::as_value(index), details.get(), quire::as_value(0)})
                      .to_object(),
                  details.get());
        return details;
    }
    quire::as_value Train(int index, const std::vector<quire::as_value>& more = {})
    {
        std::vector<quire::as_value> args = {quire::as_value(index), quire::as_value(0)};
        args.insert(args.end(), more.begin(), more.end());
        return Call("NativeSkillsTrainSkill", args);
    }
    std::vector<int> SlotIds()
    {
        quire::smart_ptr<quire::as_array> list = NewArray();
        EXPECT_TRUE(
            Call("NativeSkillGetEquipedSkillsIDs", {list.get(), quire::as_value(0)}).to_bool());
        std::vector<int> ids;
        for (int i = 0; i < list->size(); ++i)
        {
            ids.push_back(static_cast<int>(list->values()[i].to_number()));
        }
        return ids;
    }
};

TEST_F(NativeCommandsSkillsTest, TheSkillPanelShowsLockedLearnedAndHighestLevels)
{
    Structs::Skill& charge = SkillRow(CHARGE);
    const std::int32_t chargeLevel = charge.Level;
    charge.Level = 12;
    ASSERT_EQ(m_hero->SG_GetGameDifficultyUnlocked(), 0);
    struct Case
    {
        const char* what;
        int heroLevel;
        int skill;
        int skillLevel;
        int difficultyUnlocked;
        std::string current;  ///< "*" any non-empty text
        std::string next;
        bool unlocked;
    };
    const Case cases[] = {
        {"a level-12 skill at level 10", 10, CHARGE, 0, 0, "Requires level 12", "", false},
        {"not learned yet", 10, WHIRLWIND, 0, 0, GameText(387), "*", true},
        {"learned to 10 of 10", 10, WHIRLWIND, 10, 0, "*", GameText(388), true},
        {"10 of 10, the character level short of more", 10, WHIRLWIND, 10, 1, "*", GameText(386),
         true},
        {"10 of 15 once the next difficulty is unlocked", 20, WHIRLWIND, 10, 1, "*", "*", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetWhole(*m_hero, PROP_LEVEL, c.heroLevel);
        m_hero->SG_SetSkillLevel(c.skill, c.skillLevel);
        m_hero->SG_SetGameDifficultyUnlocked(c.difficultyUnlocked);
        quire::smart_ptr<quire::as_object> details = Details(c.skill);
        const std::string current = Member(details.get(), "SkillCurrLevel");
        const std::string next = Member(details.get(), "SkillNextLevel");
        if (c.current == "*")
        {
            EXPECT_FALSE(current.empty());
            EXPECT_NE(current, GameText(387));
        }
        else
        {
            EXPECT_EQ(current, c.current);
        }
        if (c.next == "*")
        {
            EXPECT_FALSE(next.empty());
            EXPECT_NE(next, GameText(388));
            EXPECT_NE(next, GameText(386));
        }
        else
        {
            EXPECT_EQ(next, c.next);
        }
        EXPECT_EQ(Member(details.get(), "SkillUnlocked"), c.unlocked ? "true" : "false");
        EXPECT_EQ(Member(details.get(), "SkillLevel"), std::to_string(c.skillLevel));
        EXPECT_EQ(Member(details.get(), "SkillIcon"),
                  c.skill == CHARGE ? "icon_charge" : "icon_whirlwind");
    }
    charge.Level = chargeLevel;

    // An index outside the list leaves the panel unfilled.
    quire::smart_ptr<quire::as_object> none = Details(2);
    EXPECT_EQ(Member(none.get(), "SkillName"), "<none>");
}

TEST_F(NativeCommandsSkillsTest, TrainingTestsOrSpendsAPointAndSlotsSurviveASetSwap)
{
    SetWhole(*m_hero, PROP_LEVEL, 10);
    m_hero->RecalcProperties(true);
    m_hero->SG_SetSkillLevel(CHARGE, 0);
    const double points = Call("NativeSkillsGetSkillPointsLeft", {quire::as_value(0)}).to_number();
    ASSERT_GE(points, 2);
    const quire::as_value test = Train(CHARGE, {quire::as_value(true)});
    EXPECT_EQ(test.get_type(), quire::as_value::BOOLEAN);
    EXPECT_TRUE(test.to_bool());
    EXPECT_EQ(m_hero->SG_GetSkillLevel(CHARGE), 0);
    EXPECT_EQ(Call("NativeSkillsGetSkillPointsLeft", {quire::as_value(0)}).to_number(), points);

    const quire::as_value spent = Train(CHARGE, {quire::as_value(false)});
    EXPECT_EQ(spent.get_type(), quire::as_value::NUMBER);
    EXPECT_EQ(spent.to_number(), points - 1);
    EXPECT_EQ(m_hero->SG_GetSkillLevel(CHARGE), 1);
    SetWhole(*m_hero, PROP_SKILL_POINTS, 0);
    EXPECT_EQ(Train(CHARGE).to_number(), 0) << "no point: nothing spent";
    EXPECT_FALSE(Train(CHARGE, {quire::as_value(true)}).to_bool());
    EXPECT_EQ(m_hero->SG_GetSkillLevel(CHARGE), 1);
    EXPECT_EQ(Train(7).to_number(), 0) << "no such skill";
    EXPECT_EQ(
        Call("NativeSkillsTrainSkill", {quire::as_value(CHARGE), quire::as_value(4)}).to_number(),
        -1);

    // Slots: the learned skill goes in; a slot outside the three does not.
    for (const int slot : {3, -1})
    {
        Call("NativeEquipSkill",
             {quire::as_value(slot), quire::as_value(CHARGE), quire::as_value(0)});
    }
    EXPECT_EQ(m_hero->SG_GetSkillSlot(CHARGE), -1);
    Call("NativeEquipSkill", {quire::as_value(1), quire::as_value(CHARGE), quire::as_value(0)});
    const std::vector<int> before = SlotIds();
    ASSERT_EQ(before.size(), 3u);
    EXPECT_EQ(before[1], CHARGE);
    Call("NativeSwapEquipment", {quire::as_value(0)});
    EXPECT_EQ(SlotIds(), before);
    Call("NativeSwapEquipment", {quire::as_value(0)});
    quire::smart_ptr<quire::as_array> list = NewArray();
    EXPECT_FALSE(
        Call("NativeSkillGetEquipedSkillsIDs", {list.get(), quire::as_value(1)}).to_bool());
    EXPECT_EQ(list->size(), 0);
    // A HUD button outside the three slots uses nothing.
    for (const int slot : {-1, 3, 1 << 20})
    {
        Call("NativeHUDSkill", {quire::as_value(slot)});
    }
    EXPECT_FALSE(m_hero->SM_IsUsingSkill());
}

TEST_F(NativeCommandsSkillsTest, TheActiveFairyAsANumberOrAnObject)
{
    const std::uint32_t current = m_hero->SG_GetCurrentFaerieId(-1);
    EXPECT_EQ(Call("NativeHUDGetActiveFaery", {quire::as_value(0)}).to_number(), current);
    quire::smart_ptr<quire::as_object> target = NewObject();
    EXPECT_EQ(Call("NativeHUDGetActiveFaery", {quire::as_value(0), target.get()}).to_object(),
              target.get());
    EXPECT_EQ(Member(target.get(), "Id"), std::to_string(current));
    EXPECT_EQ(
        Member(target.get(), "Upgraded"),
        m_hero->SG_GetFaerieLevel(static_cast<std::int32_t>(current), -1) > 0 ? "true" : "false");
    EXPECT_EQ(Call("NativeHUDGetIsFaeryUnlocked",
                   {quire::as_value(static_cast<int>(current)), quire::as_value(0)})
                  .to_bool(),
              m_hero->SG_IsFaerieUnlocked(static_cast<std::int32_t>(current), -1));
    EXPECT_FALSE(
        Call("NativeHUDGetIsFaeryUnlocked", {quire::as_value(0), quire::as_value(2)}).to_bool());
    EXPECT_TRUE(Call("NativeHUDGetActiveFaery", {quire::as_value(5)}).is_undefined());
    for (const int fairy : {-1, 5, 1 << 30})
    {
        Call("NativeHUDSetActiveFaery", {quire::as_value(fairy), quire::as_value(0)});
        EXPECT_EQ(m_hero->SG_GetCurrentFaerieId(-1), current) << fairy;
    }
}

}  // namespace
