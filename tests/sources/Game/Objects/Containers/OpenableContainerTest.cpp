// Chests of the sample bundle's "Chest_Common" row locked by the "Key_Cellar" item: the key rules,
// the quest event of the hosting device and the player's counter.
#include "Game/Objects/Containers/OpenableContainer.h"

#include "Core/TrophyManager/TrophyManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Objects/Doors/Door.h"
#include "Game/Scripts/LuaScript.h"
#include "support/BundleScripts.h"
#include "support/WorldObjectWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class OpenableContainerTest : public WorldObjectWorld
{
protected:
    OpenableContainerTest()
    {
        TrophyManager::CreateInstance();
        m_hero = Walker("hero", 0, 3000, true);
        SetLocal(m_hero);
        m_key = Arrays::GetMemberIDByString<Arrays::ItemTable>("Key_Cellar");
    }
    ~OpenableContainerTest() override { TrophyManager::DeleteInstance(); }

    OpenableContainer* Chest(const std::string& name, const char* keyName, const char* quantity,
                             const char* consume)
    {
        m_x += 300;
        return Build<OpenableContainer>("OpenableContainer", name.c_str(),
                                        {{"data_desc", "Chest_Common"},
                                         {"key_name", keyName},
                                         {"key_qty", quantity},
                                         {"key_consume", consume}},
                                        m_x);
    }
    int Keys()
    {
        const ItemInstance* keys = m_hero->GetInventory().FindItem(m_key);
        return keys != nullptr ? keys->GetQty() : 0;
    }

    Character* m_hero = nullptr;
    int m_key = -1;
    float m_x = 0;
};

TEST_F(OpenableContainerTest, KeysOpenLockedChests)
{
    const struct
    {
        const char* keyName;
        const char* quantity;
        const char* consume;
        int keysCarried;
        bool opens;
        int keysLeft;
    } cases[] = {
        {"", "1", "1", 0, true, 0},
        {"Key_Cellar", "1", "1", 0, false, 0},
        {"Key_Cellar", "1", "1", 1, true, 0},
        {"Key_Cellar", "2", "1", 1, false, 1},
        {"Key_Cellar", "2", "1", 3, true, 1},
        {"Key_Cellar", "1", "0", 1, true, 1},
        {"No_Such_Key", "1", "1", 0, true, 0},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        const std::string label = std::string(c.keyName) + " x" + c.quantity + " consume " +
                                  c.consume + " carrying " + std::to_string(c.keysCarried);
        while (Keys() > 0)
        {
            ASSERT_TRUE(m_hero->GetInventory().TryConsuming(m_key, 1));
        }
        if (c.keysCarried > 0)
        {
            std::unique_ptr<ItemInstance> keys = ItemInstance::Create(m_key, c.keysCarried);
            ASSERT_GE(m_hero->GetInventory().AddItemInstance(keys, false, false), 0);
        }
        m_quests.m_events.clear();
        OpenableContainer* chest =
            Chest("chest" + std::to_string(n++), c.keyName, c.quantity, c.consume);
        chest->Interact(m_hero);
        EXPECT_EQ(chest->IsDead(), c.opens) << label;
        EXPECT_EQ(Keys(), c.keysLeft) << label;
        EXPECT_EQ(m_quests.m_events.size(), c.opens ? 1u : 0u) << label;
    }
    OpenableContainer* locked = Chest("locked", "Key_Cellar", "1", "1");
    locked->Interact(Place("crate", 0, 0, 50, 50));
    EXPECT_FALSE(locked->IsDead()) << "only a character carries keys";
}

TEST_F(OpenableContainerTest, AClientOpensAndCountsWithoutTheQuestEvent)
{
    m_players.m_localHosting = false;
    m_hero->PROPS_SetInt(OpenableContainer::PROP_CHESTS_OPENED, 99);
    OpenableContainer* chest = Chest("chest", "", "1", "1");
    chest->Interact(m_hero);
    EXPECT_TRUE(chest->IsDead());
    EXPECT_TRUE(m_quests.m_events.empty());
    EXPECT_EQ(m_hero->PROPS_GetInt(OpenableContainer::PROP_CHESTS_OPENED), 100);
    EXPECT_EQ(TrophyManager::s_instance->m_unlocked.count(
                  Arrays::GetMemberIDByString<Arrays::TrophyTable>("open_100_chests")),
              1u);
}

TEST_F(OpenableContainerTest, TheChestsScriptHearsItsOpeningAndClipEventsAndOpensTheCryptDoor)
{
    // The row's script "chest_common" counts openers and clip events, and opens "Door_Crypt".
    const BundleScripts scripts;
    UseModels();
    auto* door = Build<Door>(
        "Door", "Door_Crypt",
        {{"data", "Crypt_Door"}, {"opened", "0"}, {"dimensions", "100,400,300"}}, -2000);
    door->SetInVisibleZone(true);
    auto* chest =
        Build<OpenableContainer>("OpenableContainer", "chest", {{"data_desc", "Chest_Common"}});
    LuaScript* script = chest->GetExternalScript();
    ASSERT_NE(script, nullptr);
    Animate(1100);
    ASSERT_EQ(chest->GetState(), Container::CONTAINER_CLOSED) << "spawned";
    chest->Interact(m_hero);
    // The "activate" clip raises "sparkle" early and "opened" near its end.
    Animate(300);
    EXPECT_EQ(script->GetInt("event:sparkle"), 1);
    EXPECT_EQ(script->GetInt("opened by hero"), 0) << "the loot and the script wait for the event";
    EXPECT_EQ(door->GetState(), Door::DOOR_CLOSED);
    Animate(800);
    EXPECT_EQ(script->GetInt("event:opened"), 0) << "the opening event is the chest's own";
    EXPECT_EQ(script->GetInt("opened by hero"), 1);
    EXPECT_EQ(door->GetState(), Door::DOOR_OPENING) << "door:Open() from the script";
    EXPECT_EQ(Playing(door), "Open");
}

TEST_F(OpenableContainerTest, WithoutAModelTheChestsScriptHearsTheOpeningAtOnce)
{
    const BundleScripts scripts;
    auto* bare =
        Build<OpenableContainer>("OpenableContainer", "bare", {{"data_desc", "Chest_Common"}});
    ASSERT_NE(bare->GetExternalScript(), nullptr);
    bare->Interact(nullptr);
    EXPECT_EQ(bare->GetExternalScript()->GetInt("opened by nobody"), 1);
}

}  // namespace
