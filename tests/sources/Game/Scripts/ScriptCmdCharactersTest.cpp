// The character-state, AI, faery and equipment commands on characters of the sample bundle's
// rows, each in normal and in skip mode.
#include "Game/Scripts/ScriptCmdCharacters.h"

#include "Game/Items/ItemInstance.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "support/CapturingLogger.h"
#include "support/LuaCharacterWorld.h"
#include "support/ScriptCommandWorld.h"

#include "Netlink/COnline.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class ScriptCmdCharactersTest : public ScriptCommandWorld
{
protected:
    ScriptCmdCharactersTest()
        : m_hero(MakeLocalHero()),
          m_goblin(MakeCharacter("goblin", "Goblin")),
          m_skeleton(MakeCharacter("skeleton", "Skeleton"))
    {
    }
    ~ScriptCmdCharactersTest() override
    {
        GetOnline()->SetIsOnlineGame(false);
        m_players.m_localHosting = true;
        m_players.m_hostChangedInLevel = false;
    }

    Character* m_hero;
    Character* m_goblin;
    Character* m_skeleton;
};

TEST_F(ScriptCmdCharactersTest, StateCommandsActTheSameInEveryModeOnTheirCharactersOnly)
{
    using SM = CharStateMachine;
    for (const bool skip : {false, true})
    {
        const std::string mode = skip ? " skipped" : "";
        m_skeleton->SM_SetIdleState(false);
        EXPECT_FALSE(RunCase("Limbus", skip));
        EXPECT_EQ(m_goblin->SM_GetState(), SM::STATE_LIMBUS) << mode;
        EXPECT_EQ(m_skeleton->SM_GetState(), SM::STATE_IDLE) << mode;
        EXPECT_FALSE(RunCase("Spawn", skip));
        EXPECT_EQ(m_goblin->SM_GetState(), SM::STATE_SPAWN) << mode;

        EXPECT_FALSE(RunCase("ScriptedAll", skip));
        EXPECT_TRUE(m_hero->m_isScripted && m_goblin->m_isScripted && m_skeleton->m_isScripted)
            << mode;
        EXPECT_FALSE(RunCase("UnscriptedGoblin", skip));
        EXPECT_FALSE(m_goblin->m_isScripted) << mode;
        EXPECT_TRUE(m_skeleton->m_isScripted) << mode;

        m_goblin->SetStatic(false);
        EXPECT_FALSE(RunCase("StaticOff", skip));
        EXPECT_FALSE(m_goblin->IsStatic()) << mode;
        EXPECT_FALSE(RunCase("StaticOn", skip));
        EXPECT_TRUE(m_goblin->IsStatic()) << mode;
        EXPECT_FALSE(RunCase("StaticOff", skip));
        EXPECT_TRUE(m_goblin->IsStatic()) << "Static clear never clears it" << mode;

        const std::int32_t state = m_goblin->SM_GetState();
        EXPECT_FALSE(RunCase("InertAI", skip));
        EXPECT_EQ(m_goblin->SM_GetState(), state) << mode;
    }
}

TEST_F(ScriptCmdCharactersTest, IdleAllPassesOverTheDeadAndTheAbsentAndWaitsOutsideSkipMode)
{
    using SM = CharStateMachine;
    for (const bool skip : {false, true})
    {
        Script_CharacterCmd::waitForAnim = skip;
        m_goblin->SM_SetSpawnState(false, false);
        m_skeleton->SM_SetLimbusState(false);
        EXPECT_FALSE(RunCase("IdleAll", skip));
        EXPECT_EQ(Script_CharacterCmd::waitForAnim, !skip);
        EXPECT_EQ(m_goblin->SM_GetState(), SM::STATE_IDLE);
        EXPECT_EQ(m_skeleton->SM_GetState(), SM::STATE_LIMBUS);
        m_skeleton->SM_SetPreSpawnState();
        EXPECT_FALSE(RunCase("IdleAll", skip));
        EXPECT_EQ(m_skeleton->SM_GetState(), SM::STATE_PRESPAWN);
    }
    m_goblin->Kill(nullptr, true);
    ASSERT_TRUE(m_goblin->IsDead());
    const std::int32_t dead = m_goblin->SM_GetState();
    EXPECT_FALSE(RunCase("IdleAll"));
    EXPECT_EQ(m_goblin->SM_GetState(), dead);
}

TEST_F(ScriptCmdCharactersTest, HandsAreEmptiedAndFilledAgainFromWhatWasRemembered)
{
    constexpr int MAIN = ItemInventory::SLOT_MAIN_HAND;
    constexpr int OFF = ItemInventory::SLOT_OFF_HAND;
    const ItemInstance* weapon = m_hero->GetEquippedItem(MAIN);
    ASSERT_NE(weapon, nullptr) << "the hero starts armed";
    m_hero->UnEquipItemFromSlot(OFF);
    const int weaponIndex = m_hero->GetItemIndex(weapon);
    for (const bool skip : {false, true})
    {
        EXPECT_FALSE(RunCase("HandsOff", skip));
        EXPECT_EQ(m_hero->GetEquippedItem(MAIN), nullptr);
        EXPECT_EQ(m_hero->m_handItemIndices[0], weaponIndex);
        EXPECT_EQ(m_hero->m_handItemIndices[1], -1) << "an empty off hand";
        EXPECT_FALSE(RunCase("HandsOn", skip));
        EXPECT_EQ(m_hero->GetEquippedItem(MAIN), weapon);
        EXPECT_EQ(m_hero->GetEquippedItem(OFF), nullptr);
        m_hero->UnEquipItemFromSlot(MAIN);
        EXPECT_FALSE(RunCase("HandsOn", skip)) << "the memory stays";
        EXPECT_EQ(m_hero->GetEquippedItem(MAIN), weapon);
    }
    EXPECT_FALSE(RunCase("HandsOff"));
    EXPECT_FALSE(RunCase("EquipAll"));
    EXPECT_EQ(m_hero->GetEquippedItem(MAIN), weapon) << "the best place for the weapon";

    EXPECT_FALSE(RunCase("EmptyNoSlot", true));
    EXPECT_EQ(m_hero->GetEquippedItem(MAIN), weapon) << "slot 9 is none";
    EXPECT_FALSE(RunCase("EmptyMainHand", true));
    EXPECT_EQ(m_hero->GetEquippedItem(MAIN), nullptr);
    EXPECT_FALSE(RunCase("EquipAll", true));
    EXPECT_EQ(m_hero->GetEquippedItem(MAIN), weapon);
}

TEST_F(ScriptCmdCharactersTest, AFaeryLevelRisesOnceForTheSharedGame)
{
    ASSERT_GT(m_hero->SG_GetFaerieCount(-1), 0);
    const struct
    {
        const char* what;
        bool online;
        bool hosting;
        bool hostChanged;
        int rise;
    } cases[] = {
        {"offline", false, true, false, 1},
        {"online on the host", true, true, false, 1},
        {"online on a guest", true, false, false, 0},
        {"online on a host that took over", true, true, true, 0},
    };
    for (const auto& c : cases)
    {
        GetOnline()->SetIsOnlineGame(c.online);
        m_players.m_localHosting = c.hosting;
        m_players.m_hostChangedInLevel = c.hostChanged;
        const std::int32_t level = m_hero->SG_GetFaerieLevel(0, -1);
        EXPECT_FALSE(RunCase("Faery"));
        EXPECT_EQ(m_hero->SG_GetFaerieLevel(0, -1), level + c.rise) << c.what;
    }
    GetOnline()->SetIsOnlineGame(false);
    testing_support::CapturingLogger log;
    EXPECT_FALSE(RunCase("NoSuchFaery"));
    EXPECT_NE(log.text().find("no faery 99"), std::string::npos) << log.text();
    EXPECT_NE(log.text().find("no faery -1"), std::string::npos) << log.text();
}

/// Characters running the sample bundle's Lua AI.
class ScriptCmdCharactersAITest : public LuaCharacterWorld, protected CommandCases
{
};

TEST_F(ScriptCmdCharactersAITest, AISetIntWritesTheNamedIntegerOfTheCharactersAIScript)
{
    Character* goblin = Placed("goblin", "Goblin", {0, 0, 0});
    ASSERT_NE(goblin->AI_GetScript(), nullptr);
    for (const bool skip : {false, true})
    {
        goblin->AI_GetScript()->SetInt("alarm", 0);
        EXPECT_FALSE(RunCase("SetAlarm", skip));
        EXPECT_EQ(goblin->AI_GetScript()->GetInt("alarm"), 7) << skip;
        EXPECT_FALSE(RunCase("InertAI", skip));
        EXPECT_EQ(goblin->AI_GetScript()->GetInt("alarm"), 7) << skip;
    }
}

}  // namespace
