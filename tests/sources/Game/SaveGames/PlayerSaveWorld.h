#pragma once

#include "Data/PyData/PyDataTables.h"
#include "Game/Items/ItemInstance.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "support/CharacterWorld.h"
#include "support/SaveFolder.h"

#include "Netlink/COnline.h"

#include <cstdint>
#include <memory>
#include <string>

/// The sample bundle's design data, a save folder of the test's own and the local hero made as
/// the game makes a player's (slot 0), offline unless the test goes online.
class PlayerSaveWorld : public CharacterWorld
{
protected:
    ~PlayerSaveWorld() override
    {
        GetOnline()->SetIsOnlineGame(false);
        m_players.m_localHosting = true;
        m_players.m_hostChangedInLevel = false;
        m_players.m_questSyncBuffer.clear();
        PlayerSavegame::m_difficultyLevel = 0;
    }

    /// Gives hero a stack of the item row named name; its index.
    static int Give(Character& hero, const char* name, int quantity = 1)
    {
        std::unique_ptr<ItemInstance> item =
            ItemInstance::Create(Arrays::GetMemberIDByString<Arrays::ItemTable>(name), quantity);
        return item != nullptr ? hero.GetInventory().AddItemInstance(item, true, false) : -1;
    }

    /// Fills every part of hero's save with values that differ from a new game's.
    static void FillProgress(Character& hero)
    {
        PlayerSavegame& save = *hero.m_playerSavegame;
        save.m_playerName = "Wanderer";
        save.m_playerLevel = 7;
        save.m_difficultyUnlocked = 2;
        PlayerSavegame::m_difficultyLevel = 1;
        save.m_saveDate = 1700000000;
        save.m_seeds = {101, 202, 303};
        save.m_levelId = {41, 42, 43};
        save.m_levelEntryPoint = {1, 2, 3};
        save.m_useSpawnPoint = {1, 0, 1};
        for (std::int32_t d = 0; d < PlayerSavegame::DIFFICULTY_COUNT; ++d)
        {
            save.SG_SetLevelState(0, 1, d);
            save.SG_SetLevelState(1, PlayerSavegame::LEVEL_VISITED, d);
            save.SG_SetMapLocState(0, 2, d);
            save.SG_SetFaerieState(d, 1, d);
            save.SG_SetFaerieLevel(d, 3 + d, d);
            save.SG_SetCurrentFaerie(static_cast<std::uint32_t>(d), d);
            save.m_questsSingle.SG_SetCurrentAct(2 + d, d);
        }
        save.SG_SetFastTravelIdUnlocked(Arrays::FastTravelList::m_memberNames[0], true, 1);
        static_cast<void>(save.SG_SetSkillLevel(0, 4));
        static_cast<void>(save.SG_SetSkillInSlot(2, 0));
        save.m_propFlag = 9;
        hero.GetInventory().m_gold = 1234;
        const int sword = Give(hero, "Sword_Rusty");
        hero.GetInventory().EquipItemToSlot(ItemInventory::SLOT_MAIN_HAND, sword);
        hero.GetInventory().SwapEquipmentSet();
        hero.GetInventory().EquipItemToSlot(ItemInventory::SLOT_MAIN_HAND, sword);
        hero.GetInventory().SwapEquipmentSet();
        static_cast<void>(Give(hero, "Ring_Copper", 3));
    }

    /// A character of the hero's class with nothing in its bag, to load a save into; not owned.
    Character* MakeEmptyCopy()
    {
        Character* copy = MakeCharacter("Copy", "KnightPlayerBase");
        copy->GetInventory().RemoveAllItems();
        copy->GetInventory().m_gold = 0;
        return copy;
    }

    /// Steps the save queue to its end.
    static void Flush() { testing_support::SaveFolder::RunQueue(); }
    std::string FileBytes(const std::string& name) const
    {
        return testing_support::readBytes(m_folder / name);
    }

    testing_support::SaveFolder m_folder;
};
