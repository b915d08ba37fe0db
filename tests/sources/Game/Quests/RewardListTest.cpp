// Quest rewards given to a hero of the sample bundle: the list stops at the first reward that
// gives nothing, and taking items answers whether it took them, so that the rewards after it
// are given once the items were handed over.
#include "Game/Quests/RewardList.h"

#include "Data/PyData/PyDataStructs_quests.h"
#include "Game/Scripts/ScriptManager.h"
#include "support/CharacterWorld.h"
#include "support/ItemDrops.h"
#include "support/RecordingCharacterHooks.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{

class RewardListTest : public CharacterWorld
{
};

TEST_F(RewardListTest, TheListStopsAtTheFirstRewardThatGivesNothing)
{
    Character* hero = MakeLocalHero();
    ASSERT_NE(hero, nullptr);
    const int ruby = Arrays::GetMemberIDByString<Arrays::ItemTable>("Gem_Ruby");
    ASSERT_GE(ruby, 0);
    using Triple = std::array<int, 3>;
    const Triple gold = {0, 100, 0};
    const Triple takeRuby = {4, 1, ruby};
    struct Case
    {
        const char* what;
        std::vector<Triple> records;
        int rubiesHeld;
        bool compile;
        bool given;
        long long goldGained;
        int rubiesLeft;
    };
    const Case cases[] = {
        {"gold", {gold}, 0, true, true, 100, 0},
        {"gold, not compiled", {gold}, 0, false, false, 0, 0},
        {"a ruby not held, then gold", {takeRuby, gold}, 0, true, false, 0, 0},
        {"a ruby held, then gold", {takeRuby, gold}, 1, true, true, 100, 0},
        {"a ruby of two held, then gold", {takeRuby, gold}, 2, true, true, 100, 1},
    };
    for (const Case& c : cases)
    {
        while (const ItemInstance* held = hero->FindItem(ruby))
        {
            ASSERT_TRUE(hero->TryConsuming(ruby, held->GetQty()));
        }
        if (c.rubiesHeld > 0)
        {
            ASSERT_GE(testing_support::AddStack(*hero, "Gem_Ruby", c.rubiesHeld), 0);
        }
        Structs::v2QuestRewardStub records[2];
        for (std::size_t i = 0; i < c.records.size(); ++i)
        {
            records[i].Type = c.records[i][0];
            records[i].Param1 = c.records[i][1];
            records[i].Param2 = c.records[i][2];
        }
        RewardList rewards;
        ASSERT_TRUE(
            rewards.AssignPyData(records, static_cast<std::uint32_t>(c.records.size()), "test"));
        rewards.SetOwner(hero);
        if (c.compile)
        {
            rewards.Compile();
        }
        const long long before = hero->GetGold();
        EXPECT_EQ(rewards.Give(), c.given) << c.what;
        EXPECT_EQ(hero->GetGold() - before, c.goldGained) << c.what;
        const ItemInstance* left = hero->FindItem(ruby);
        EXPECT_EQ(left != nullptr ? left->GetQty() : 0, c.rubiesLeft) << c.what;
    }
}

TEST_F(RewardListTest, GivenRewardsFloatOverTheHeroOnceNoCutSceneRuns)
{
    Character* hero = MakeLocalHero();
    ASSERT_NE(hero, nullptr);
    Structs::v2QuestRewardStub records[2];
    records[0].Type = 0;
    records[0].Param1 = 100;
    records[1].Type = 1;
    records[1].Param1 = 5;
    RewardList rewards;
    ASSERT_TRUE(rewards.AssignPyData(records, 2, "test"));
    rewards.SetOwner(hero);
    rewards.Compile();
    ASSERT_TRUE(rewards.Give());
    const RecordingCharacterHooks hooks;
    ScriptManager::s_inst.SetCutScene(true);
    hero->ShowPendingRewards();
    EXPECT_TRUE(hooks.Of("Amount").empty()) << "nothing floats during a cut scene";
    ScriptManager::s_inst.SetCutScene(false);
    hero->ShowPendingRewards();
    hero->ShowPendingRewards();
    const std::vector<RecordingCharacterHooks::Call> texts = hooks.Of("Amount");
    ASSERT_EQ(texts.size(), 2u) << "each reward floats once";
    EXPECT_EQ(texts[0].style, "anim_reward_gold");
    EXPECT_EQ(texts[0].stringId, (24 << 16) | 1);
    EXPECT_EQ(texts[0].value, 100);
    EXPECT_EQ(texts[0].argb, 0xFFFFFF00u);
    EXPECT_EQ(texts[1].style, "anim_reward_xp");
    EXPECT_EQ(texts[1].stringId, (19 << 16) | 139);
    EXPECT_EQ(texts[1].value, 5);
    EXPECT_EQ(texts[1].argb, 0xFF00FF00u);
}

}  // namespace
