// Spawns, deletions and loot another device asks for: a message naming an object that exists
// deletes it (when asked) or does nothing; a spawn makes the non-player character of its row
// beside its spawner, with the sender's id; a dropped item falls by its character with its
// powers; rows outside their tables, ids outside the summoned characters' range, unknown objects
// and positions that are not numbers are dropped.
#include "Data/PyData/PyDataTables.h"
#include "Game/Items/ItemInstance.h"
#include "Game/Items/ItemObject.h"
#include "Game/Multiplayer/MultiplayerCallbacks.h"
#include "Online/messages/GameMessages.h"
#include "support/CharacterWorld.h"
#include "support/ItemDrops.h"

#include "Netlink/COnline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{

/// The first id of the summoned characters, and one that a device which summoned nothing would
/// not give.
constexpr int FIRST_SUMMONED_ID = 10001;
constexpr int SUMMONED_ID = 10007;

class MultiplayerMessageHandlersTest : public CharacterWorld
{
protected:
    MultiplayerMessageHandlersTest()
    {
        GetOnline()->SetIsOnlineGame(true);
        m_spawner = MakeCharacter("necromancer", "Goblin");
        m_spawner->SetRotation({0.0f, 0.0f, 1.5f});
        m_manager.AssignObjectNetworkId(m_spawner);
    }
    ~MultiplayerMessageHandlersTest() override { GetOnline()->SetIsOnlineGame(false); }

    /// Makes message a spawn of row at position by the spawner, for network id objectId.
    void Spawn(CMsgSpawnObject& message, int objectId, int row,
               const Point3D<float>& position) const
    {
        message.m_objectId = objectId;
        message.m_template = row;
        message.m_spawnerId = m_spawner->m_networkId;
        message.m_position[0] = position.x;
        message.m_position[1] = position.y;
        message.m_position[2] = position.z;
        message.m_delete = 0;
    }

    Character* m_spawner = nullptr;
};

TEST_F(MultiplayerMessageHandlersTest, ASpawnMakesTheRowsCharacterBesideItsSpawner)
{
    const std::size_t before = m_manager.GetCharacters().size();
    const Point3D<float> at(120.0f, 0.0f, -30.0f);
    CMsgSpawnObject message(false);
    Spawn(message, SUMMONED_ID, Row("Goblin"), at);
    ASSERT_TRUE(MultiplayerCallback::ApplySpawnObject(message));
    ASSERT_EQ(m_manager.GetCharacters().size(), before + 1);
    const Character* summoned = m_manager.GetCharacters().back();
    EXPECT_TRUE(summoned->m_summoned);
    EXPECT_EQ(summoned->GetPosition(), at);
    EXPECT_EQ(summoned->GetRotation(), m_spawner->GetRotation());
    EXPECT_TRUE(summoned->IsVisible());
    // The sender's id, though this device has summoned nothing: what the sender says of the
    // character later reaches it here.
    EXPECT_EQ(summoned->m_networkId, SUMMONED_ID);
    CMsgSpawnObject removal(false);
    Spawn(removal, SUMMONED_ID, 0, {});
    removal.m_delete = 1;
    EXPECT_TRUE(MultiplayerCallback::ApplySpawnObject(removal));
    EXPECT_TRUE(summoned->IsMarkedForDeletion());
}

TEST_F(MultiplayerMessageHandlersTest, BadSpawnsAreDroppedAndKnownObjectsAreOnlyDeleted)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        int id;
        int row;
        int spawner;
        Point3D<float> position;
        bool applied;
    };
    const int goblin = Row("Goblin");
    const int spawner = m_spawner->m_networkId;
    const std::size_t before = m_manager.GetCharacters().size();
    for (const Case& c : {
             Case{"row below the table", SUMMONED_ID, -1, spawner, {}, false},
             Case{"row past the table", SUMMONED_ID, 1 << 20, spawner, {}, false},
             Case{"unknown spawner", SUMMONED_ID, goblin, 4000, {}, false},
             Case{"position not a number", SUMMONED_ID, goblin, spawner, {nan, 0, 0}, false},
             Case{"id of a level object", FIRST_SUMMONED_ID - 1, goblin, spawner, {}, false},
             Case{"id past 16 bits", 0x10000, goblin, spawner, {}, false},
             Case{"negative id", -1, goblin, spawner, {}, false},
             Case{"existing object", spawner, goblin, spawner, {}, true},
         })
    {
        CMsgSpawnObject message(false);
        Spawn(message, c.id, c.row, c.position);
        message.m_spawnerId = c.spawner;
        EXPECT_EQ(MultiplayerCallback::ApplySpawnObject(message), c.applied) << c.name;
        EXPECT_EQ(m_manager.GetCharacters().size(), before) << c.name;
    }
    // Deletions: of an unknown object nothing, of a known one the object goes.
    CMsgSpawnObject removal(false);
    Spawn(removal, 4321, 0, {});
    removal.m_delete = 1;
    EXPECT_TRUE(MultiplayerCallback::ApplySpawnObject(removal));
    EXPECT_FALSE(m_spawner->IsMarkedForDeletion());
    removal.m_objectId = m_spawner->m_networkId;
    EXPECT_TRUE(MultiplayerCallback::ApplySpawnObject(removal));
    EXPECT_TRUE(m_spawner->IsMarkedForDeletion());
}

TEST_F(MultiplayerMessageHandlersTest, ADroppedItemFallsByItsCharacterWithItsPowers)
{
    const testing_support::ScopedDropPool pool;
    const int item = Arrays::GetMemberIDByString<Arrays::ItemTable>("Key_Cellar");
    const int badPower = static_cast<int>(Arrays::ItemPowerTable::size);
    const int decor = [&]
    {
        auto* object = Make<GameObject>("Decor", "barrel");
        m_manager.AssignObjectNetworkId(object);
        return object->m_networkId;
    }();
    struct Case
    {
        const char* name;
        std::uint8_t single;
        int itemOrTable;
        int dropper;
        std::vector<std::int32_t> powers;
        bool applied;
    };
    const int hero = m_spawner->m_networkId;
    for (const Case& c : {
             Case{"unknown item", 1, -1, hero, {}, false},
             Case{"item past the table", 1, 1 << 20, hero, {}, false},
             Case{"power past the table", 1, item, hero, {0, badPower}, false},
             Case{"unknown dropper", 1, item, 4000, {}, false},
             Case{"an object drops an item", 1, item, decor, {}, false},
             Case{"loot table past the table", 0, 1 << 20, hero, {}, false},
             Case{"an item with two powers", 1, item, hero, {0, 1}, true},
         })
    {
        const std::size_t before = pool.Active().size();
        CMsgDropLoot message(false);
        message.m_singleItem = c.single;
        message.m_itemOrTable = c.itemOrTable;
        message.m_dropperId = c.dropper;
        ASSERT_TRUE(message.SetPowers(c.powers)) << c.name;
        EXPECT_EQ(MultiplayerCallback::ApplyDropLoot(message), c.applied) << c.name;
        ASSERT_EQ(pool.Active().size(), before + (c.applied ? 1 : 0)) << c.name;
        if (c.applied)
        {
            ItemObject* drop = pool.Active().back();
            ASSERT_EQ(drop->GetNumItems(), 1);
            EXPECT_EQ(drop->GetItem(0)->GetItemId(), item);
            EXPECT_EQ(drop->GetItem(0)->GetNumPowers(), 2);
        }
    }
}

}  // namespace
