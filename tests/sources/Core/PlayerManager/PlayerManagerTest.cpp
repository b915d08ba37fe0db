// The player manager of a game without a room: records made from the input devices, the
// friendly, local and remote orders with and without characters, the default record every
// failed lookup answers, the class counts, character removal, the initial set-up and the
// quest record a client waits for; a hero's state through its record onto the same player's
// hero on another device, and the values a peer's record cannot mean.
#include "Core/PlayerManager/PlayerManager.h"

#include "Core/PlayerManager/PlayerRecords.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Items/ItemInstance.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "support/CharacterWorld.h"
#include "support/HeroSlots.h"
#include "support/RecordingMenus.h"
#include "support/SaveFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{

TEST(PlayerManagerOfflineTest, TheFirstFrameHasExactlyLocalPlayerZeroFromDeviceZero)
{
    PlayerManager players;
    players.Update();
    players.Update();
    ASSERT_EQ(players.GetNumPlayers(), 1);
    const PlayerInfo& local = players.GetLocalPlayer(0, false);
    EXPECT_EQ(local.m_internalID, 0);
    EXPECT_EQ(local.m_gamepadIndex, 0);
    EXPECT_EQ(local.m_memberID, -1);
    EXPECT_TRUE(local.m_isLocal);
    EXPECT_EQ(local.m_playerNumber, 0);
    EXPECT_EQ(local.m_localNumber, 0);
    EXPECT_EQ(players.GetNumLocalPlayers(false), 1);
    EXPECT_EQ(players.GetNumLocalPlayers(true), 0);
    EXPECT_EQ(&players.GetHostingPlayer(), &local);
    EXPECT_TRUE(players.IsLocalPlayerHosting());

    // Gone with a finished game, back on the next frame.
    players.RemoveAllPlayers();
    EXPECT_EQ(players.GetNumPlayers(), 0);
    EXPECT_EQ(players.GetLocalPlayer(0, false).m_internalID, -1);
    players.Update();
    EXPECT_EQ(players.GetNumPlayers(), 1);
}

class PlayerManagerTest : public CharacterWorld
{
protected:
    /// Players 0 (no character), 1 (m_first) and 2 (m_second), all of this device.
    void ThreePlayers()
    {
        m_first = MakeCharacter("first", "Goblin");
        m_second = MakeCharacter("second", "Goblin");
        static_cast<void>(AddLocalPlayer(m_players, m_first));
        static_cast<void>(AddLocalPlayer(m_players, m_second));
    }

    Character* m_first = nullptr;
    Character* m_second = nullptr;
};

TEST_F(PlayerManagerTest, OrdersCountOnlyPlayersWithACharacterWhenAskedAndMissesGiveTheDefault)
{
    ThreePlayers();
    const PlayerInfo& none = m_players.GetPlayerByInternalID(-1, false);
    const struct
    {
        const char* lookup;
        const PlayerInfo& found;
        int internalId;
    } cases[] = {
        {"player 0", m_players.GetPlayer(0, false), 0},
        {"player 0 with character", m_players.GetPlayer(0, true), 1},
        {"player 1 with character", m_players.GetPlayer(1, true), 2},
        {"player 2 with character", m_players.GetPlayer(2, true), -1},
        {"player 3", m_players.GetPlayer(3, false), -1},
        {"player -1", m_players.GetPlayer(-1, false), -1},
        {"local 2", m_players.GetLocalPlayer(2, false), 2},
        {"local 1 with character", m_players.GetLocalPlayer(1, true), 2},
        {"remote 0", m_players.GetRemotePlayer(0, false), -1},
        {"remote 0 with character", m_players.GetRemotePlayer(0, true), -1},
        {"internal 7", m_players.GetPlayerByInternalID(7, false), -1},
        {"by second", m_players.GetPlayerByCharacter(m_second, false), 2},
        {"by null", m_players.GetPlayerByCharacter(nullptr, false), -1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.found.m_internalID, c.internalId) << c.lookup;
        EXPECT_EQ(&c.found == &none, c.internalId == -1) << c.lookup;
    }
    EXPECT_EQ(none.m_character, nullptr);
    EXPECT_EQ(m_players.GetNumPlayers(), 3);
    EXPECT_EQ(m_players.GetNumLocalPlayers(true), 2);
    EXPECT_EQ(m_players.GetPlayer(2, false).m_playerNumber, 2);
    EXPECT_EQ(m_players.GetPlayer(2, false).m_localNumber, 2);
    EXPECT_TRUE(m_players.IsLocalPlayer(m_first));
    EXPECT_FALSE(m_players.IsLocalPlayer(nullptr));
    EXPECT_FALSE(m_players.IsLocalPlayer(MakeCharacter("stranger", "Goblin")));
}

TEST_F(PlayerManagerTest, TheClassCountsLookOnlyAtTheCreatedCharacters)
{
    Character* warrior = MakeLocalHero();
    warrior->SG_SetPlayerClass(PlayerManager::CLASS_WARRIOR);
    Character* mage = Character::CreatePlayer(1, 0, 0, "PlayerCharacter_1", true, false);
    mage->SG_SetPlayerClass(PlayerManager::CLASS_MAGE);
    static_cast<void>(AddLocalPlayer(m_players, mage));
    const struct
    {
        int created;
        int warriors;
        int mages;
    } cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 1, 1}};
    for (const auto& c : cases)
    {
        m_players.m_numCreatedCharacters = c.created;
        EXPECT_EQ(m_players.GetNumPlayerCharacterWarrior(), c.warriors) << c.created;
        EXPECT_EQ(m_players.GetNumPlayerCharacterMage(), c.mages) << c.created;
        EXPECT_EQ(m_players.GetNumPlayerCharacterRogue(), 0) << c.created;
    }
}

TEST_F(PlayerManagerTest, ARemovedCharacterStaysInItsRecordUntilTheNextFrameWhileCharactersRun)
{
    RecordingMenus menus;
    ThreePlayers();
    for (const bool enabled : {true, false})
    {
        Character* character = enabled ? m_first : m_second;
        PlayerInfo& player = m_players.GetPlayerByCharacter(character, false);
        m_players.m_charactersEnabled = enabled;
        m_players.m_numCreatedCharacters = 2;
        menus.m_calls.clear();
        m_players.RemoveCharacter(character);
        EXPECT_TRUE(character->IsMarkedForDeletion()) << enabled;
        EXPECT_FALSE(character->IsVisible()) << enabled;
        EXPECT_EQ(m_players.m_numCreatedCharacters, 1) << enabled;
        EXPECT_EQ(player.m_character != nullptr, enabled) << enabled;
        EXPECT_EQ(player.m_class.GetValue(), -1) << enabled;
        EXPECT_EQ(menus.m_calls, (std::vector<std::string>{"completeRefresh"}))
            << "the HUD redraws its panels without the character";
        // A second removal of the same character changes nothing.
        m_players.RemoveCharacter(character);
        EXPECT_EQ(m_players.m_numCreatedCharacters, 1) << enabled;
        EXPECT_EQ(menus.m_calls.size(), 1u) << enabled;
        m_players.m_charactersEnabled = true;
        m_players.Update();
        EXPECT_EQ(player.m_character, nullptr) << enabled;
    }
}

TEST_F(PlayerManagerTest, TheInitialSetUpMovesTheLocalCharactersOnceUnlessTheyJoinedLate)
{
    ThreePlayers();
    const Point3D<float> first(100.0f, 0.0f, 50.0f);
    const Point3D<float> second(-40.0f, 0.0f, 10.0f);
    // Each local hero starts beside the host, which stands at the set-up's position.
    const int host = m_players.GetHostingPlayer().m_playerNumber;
    const auto beside = [&](Character* hero, const Point3D<float>& at)
    {
        return PlayerManager::StartBeside(
            at, m_players.GetPlayerByCharacter(hero, false).m_playerNumber, host);
    };
    m_players.InitialSetup(first);
    EXPECT_EQ(m_first->GetPosition(), beside(m_first, first));
    EXPECT_EQ(m_second->GetPosition(), beside(m_second, first));
    EXPECT_NE(m_first->GetPosition(), m_second->GetPosition())
        << "two heroes never start in one another";
    m_players.InitialSetup(second);
    EXPECT_EQ(m_first->GetPosition(), beside(m_first, first)) << "a repeated set-up is ignored";
    m_players.m_lateJoin = true;
    m_players.InitialSetup(second);
    EXPECT_EQ(m_first->GetPosition(), beside(m_first, second));
    EXPECT_EQ(m_players.m_initialSetupPosition, second);
}

TEST(PlayerManagerStartTest, TheSessionsHeroesStartSideBySideAroundOneSpot)
{
    // A hero is about 50 units wide on the floor.
    constexpr float HERO_WIDTH = 50.0f;
    const Point3D<float> spot(10.0f, -20.0f, 5.0f);
    EXPECT_EQ(PlayerManager::StartBeside(spot, 0, -1), spot) << "the first player on the spot";
    EXPECT_EQ(PlayerManager::StartBeside(spot, -1, -1), spot) << "a player without a number";
    std::vector<Point3D<float>> places{spot};
    for (int number = 1; number < 4; ++number)
    {
        const Point3D<float> place = PlayerManager::StartBeside(spot, number, -1);
        EXPECT_EQ(place.z, spot.z) << number;
        for (const Point3D<float>& other : places)
        {
            const float dx = place.x - other.x;
            const float dy = place.y - other.y;
            EXPECT_GE(std::sqrt(dx * dx + dy * dy), HERO_WIDTH) << "player " << number;
        }
        places.push_back(place);
        // Placed beside another player's hero, the hero comes to the same place.
        for (int anchor = 0; anchor < 4; ++anchor)
        {
            const Point3D<float> anchorAt = PlayerManager::StartBeside(spot, anchor, -1);
            EXPECT_EQ(PlayerManager::StartBeside(anchorAt, number, anchor), place)
                << number << " beside " << anchor;
        }
    }
}

TEST_F(PlayerManagerTest, AHostQuestRecordIsKeptWhileTheLocalSaveNeedsOne)
{
    Character* hero = MakeLocalHero();
    ASSERT_NE(hero->m_playerSavegame, nullptr);
    hero->m_playerSavegame->m_questSyncDone = false;
    const std::vector<char> first = {1, 2, 3};
    const std::vector<char> second = {7, 8};
    m_players.HandleQuestSyncMsg(first.data(), static_cast<int>(first.size()));
    EXPECT_TRUE(m_players.m_questSyncPending);
    EXPECT_EQ(m_players.m_questSyncBuffer, (std::vector<std::uint8_t>{1, 2, 3}));
    // One is pending: a later record is dropped, unless this device joined late, when the
    // newer record replaces it.
    m_players.HandleQuestSyncMsg(second.data(), static_cast<int>(second.size()));
    EXPECT_EQ(m_players.m_questSyncBuffer, (std::vector<std::uint8_t>{1, 2, 3}));
    m_players.m_lateJoin = true;
    m_players.HandleQuestSyncMsg(second.data(), static_cast<int>(second.size()));
    EXPECT_EQ(m_players.m_questSyncBuffer, (std::vector<std::uint8_t>{7, 8}));
    m_players.HandleQuestSyncMsg(nullptr, 0);
    EXPECT_EQ(m_players.m_questSyncBuffer, (std::vector<std::uint8_t>{7, 8}));

    // Synchronised already: nothing is kept.
    m_players.m_lateJoin = false;
    m_players.m_questSyncPending = false;
    m_players.m_questSyncBuffer.clear();
    hero->m_playerSavegame->m_questSyncDone = true;
    m_players.HandleQuestSyncMsg(first.data(), static_cast<int>(first.size()));
    EXPECT_FALSE(m_players.m_questSyncPending);
    EXPECT_TRUE(m_players.m_questSyncBuffer.empty());

    // Unless everybody died: the host's record of the reloaded checkpoint may come before this
    // device lets go of its own, and the reload waits for it.
    m_players.m_globalDeathState = PlayerManager::GLOBAL_DEATH_BLACK;
    m_players.HandleQuestSyncMsg(first.data(), static_cast<int>(first.size()));
    EXPECT_TRUE(m_players.m_questSyncPending);
    m_players.m_globalDeathState = PlayerManager::GLOBAL_DEATH_NONE;
}

}  // namespace

class PlayerManagerRecordTest : public CharacterWorld
{
protected:
    PlayerManagerRecordTest()
    {
        m_level.m_isLoaded = true;
        m_hero = MakeLocalHero();
        m_copy = Character::CreatePlayer(1, 0, 0, "PlayerCharacter_1", true, false);
    }
    static int ItemId(const char* name)
    {
        return Arrays::GetMemberIDByString<Arrays::ItemTable>(name);
    }
    /// The record of local player 0 applied onto the copy, as a remote player's would be.
    void ApplyToCopy()
    {
        PlayerInfo& record = Record();
        ASSERT_TRUE(record.m_loaded.SetValue(true) || record.m_loaded.GetValue());
        record.m_character = m_copy;
        ApplyPlayerRecord(record);
        record.m_character = m_hero;
    }
    PlayerInfo& Record() { return m_players.GetLocalPlayer(0, false); }

    Character* m_hero = nullptr;
    Character* m_copy = nullptr;
};

TEST_F(PlayerManagerRecordTest, AHerosStateGoesThroughItsRecordOntoTheSamePlayersHeroElsewhere)
{
    std::unique_ptr<ItemInstance> sword = ItemInstance::Create(ItemId("Sword_Knight"), 1);
    ASSERT_TRUE(m_hero->EquipItemAuto(m_hero->AddItemInstance(sword, true, false)));
    ASSERT_TRUE(m_hero->GetInventory().SetGold(1234));
    m_hero->PROPS_Set(PROP_XP, 77 << 8);
    m_hero->PROPS_Set(PROP_HP, 55 << 8);
    m_hero->SG_SetSkillLevel(1, 3);
    m_hero->SG_SetSkillInSlot(2, 1);
    m_hero->SG_SetPlayerName("Aldric");
    PublishPlayerRecord(Record());
    EXPECT_EQ(Record().m_gold.GetValue(), 1234);
    EXPECT_EQ(Record().m_name.GetValue(), "Aldric");
    EXPECT_EQ(Record().GetEquippedItem(1, static_cast<int>(Arrays::ItemTable::size)),
              ItemId("Sword_Knight"));
    EXPECT_EQ(Record().GetSlotSkill(2), 1);
    EXPECT_EQ(Record().GetSkillLevel(1), 3);

    ApplyToCopy();
    EXPECT_EQ(m_copy->GetInventory().GetGold(), 1234);
    EXPECT_EQ(m_copy->PROPS_Get(PROP_XP), 77 << 8);
    EXPECT_EQ(m_copy->PROPS_Get(PROP_HP), 55 << 8);
    EXPECT_EQ(m_copy->GetLevel(), m_hero->GetLevel());
    EXPECT_EQ(m_copy->SG_GetPlayerClass(), m_hero->SG_GetPlayerClass());
    EXPECT_STREQ(m_copy->SG_GetPlayerName(), "Aldric");
    const ItemInstance* worn = m_copy->GetEquippedItem(1);
    EXPECT_EQ(worn != nullptr ? worn->GetItemId() : -1, ItemId("Sword_Knight"));
    EXPECT_EQ(m_copy->SG_GetSkillInSlot(2), 1);
    EXPECT_EQ(m_copy->SG_GetSkillLevel(1), 3);
    EXPECT_TRUE(m_copy->IsVisible()) << "a loaded player outside a cut scene is seen";

    // Taking the sword off changes the checksum, and the copy follows.
    m_hero->UnEquipItemFromSlot(1);
    PublishPlayerRecord(Record());
    ApplyToCopy();
    EXPECT_EQ(m_copy->GetEquippedItem(1), nullptr);
}

TEST_F(PlayerManagerRecordTest, ValuesAPeerCannotMeanLeaveTheHeroAsItWas)
{
    PublishPlayerRecord(Record());
    ApplyToCopy();
    const std::int32_t level = m_copy->GetLevel();
    const std::int32_t playerClass = m_copy->SG_GetPlayerClass();
    const long long gold = m_copy->GetInventory().GetGold();
    PlayerInfo& record = Record();
    const std::int32_t badItem[ItemInventory::EQUIPMENT_SLOTS] = {
        -1, static_cast<std::int32_t>(Arrays::ItemTable::size), -1, -1, -1, -1, -1, -1, -1};
    ASSERT_TRUE(record.SetEquipment(badItem, ItemInventory::EQUIPMENT_SLOTS));
    const std::uint8_t slots[PlayerInfo::SKILL_SLOTS] = {0x90, 0xFF, 0x7F};
    ASSERT_TRUE(record.m_slotSkills.SetBuffer(slots, sizeof(slots)));
    for (const int badLevel : {0, PlayerInfo::MAX_CHARACTER_LEVEL + 1})
    {
        m_copy->SG_SetSkillInSlot(0, 1);
        m_copy->SG_SetSkillInSlot(2, 1);
        ASSERT_TRUE(record.m_level.SetValue(badLevel));
        ASSERT_TRUE(record.m_class.SetValue(static_cast<int>(Arrays::CharacterTable::size)));
        ASSERT_TRUE(record.m_gold.SetValue(-5));
        ApplyToCopy();
        EXPECT_EQ(m_copy->GetLevel(), level) << badLevel;
        EXPECT_EQ(m_copy->SG_GetPlayerClass(), playerClass);
        EXPECT_EQ(m_copy->GetInventory().GetGold(), gold);
        EXPECT_EQ(m_copy->GetEquippedItem(1), nullptr) << "an id outside the item table";
        EXPECT_EQ(m_copy->SG_GetSkillInSlot(0), -1) << "a slot byte below -1 is an empty slot";
        EXPECT_EQ(m_copy->SG_GetSkillInSlot(2), -1) << "a skill beyond the list is an empty slot";
    }
}

TEST_F(PlayerManagerRecordTest, AClassChosenDuringPlayBringsItsPropertiesOntoTheCopy)
{
    PublishPlayerRecord(Record());
    ApplyToCopy();
    // The hero's base class, then the first class it may choose from it.
    const std::int32_t chosen = m_hero->SG_GetPlayerClass() + 1;
    m_hero->LoadPropertiesForClassSelect(chosen);
    m_hero->SG_SetPlayerClass(chosen);
    PublishPlayerRecord(Record());
    ApplyToCopy();
    EXPECT_EQ(m_copy->SG_GetPlayerClass(), chosen);
    EXPECT_EQ(m_copy->GetCharacterRow(), chosen) << "the class's properties came with it";
}

TEST_F(PlayerManagerRecordTest,
       WithoutACharacterTheRecordNamesTheSavedHeroAndReadsItAgainAfterALevel)
{
    testing_support::SaveFolder folder;
    const std::int32_t slot = testing_support::CreateHeroSlot("Rowan", "MagePlayerBase");
    ASSERT_GE(slot, 0);
    PlayerInfo& record = Record();
    record.m_saveSlot = slot;
    // While the hero plays, its character names it.
    TakeSavedHero(record);
    EXPECT_EQ(record.m_name.GetValue(), "");

    record.m_character = nullptr;
    TakeSavedHero(record);
    EXPECT_EQ(record.m_name.GetValue(), "Rowan");
    EXPECT_EQ(record.m_class.GetValue(),
              Arrays::GetMemberIDByString<Arrays::CharacterTable>("MagePlayerBase"));
    EXPECT_EQ(record.m_level.GetValue(), 1);

    // A level played in between changed the save: it is read again.
    testing_support::EditHeroSlot(slot, [](PlayerSavegame& save) { save.m_playerLevel = 7; });
    record.m_character = m_hero;
    TakeSavedHero(record);
    record.m_character = nullptr;
    TakeSavedHero(record);
    EXPECT_EQ(record.m_level.GetValue(), 7);
}
