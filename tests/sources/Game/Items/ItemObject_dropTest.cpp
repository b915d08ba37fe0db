// Item drops in the sample dungeon, loaded through all its steps: a killed skeleton's loot falls
// where the pinned seed puts it and the hero walks over it, then wears the sword it found.
#include "Core/Application/Application.h"
#include "Game/Items/ItemManager.h"
#include "Game/Items/ItemObject.h"
#include "Game/Level/Level.h"
#include "Utils/Random.h"
#include "support/ItemDrops.h"
#include "support/SampleLevelWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

using testing_support::ScopedDropPool;

/// The seeds the kills of two skeletons draw their loot and the drops' spots from, and what they
/// give: gold for the killer, and each drop's item and spot relative to its skeleton.
constexpr std::uint32_t SWORD_SEED = 4;
constexpr std::uint32_t POTION_SEED = 36;
const std::vector<std::string> EXPECTED_SPOTS = {"Sword_Notched at 187,-244", "Potion0 at -92,50",
                                                 "Dagger_Bone at 204,-14"};

int SWORD_ROW()
{
    return Arrays::GetMemberIDByString<Arrays::ItemTable>("Sword_Notched");
}

class ItemObject_dropTest : public SampleLevelWorld
{
protected:
    ~ItemObject_dropTest() override { ScopedDropPool::Pool().Flush(); }

    /// One frame of the loaded level.
    void Frame()
    {
        CharAI::StepResetAvailableStep();
        m_loaded->UpdateRunning();
    }
};

TEST_F(ItemObject_dropTest, AKilledSkeletonsLootFallsAtFixedPlacesAndTheHeroWalksOverIt)
{
    ASSERT_TRUE(LoadLevel("data/scene/dungeon_crypt.mlx", ""));
    ASSERT_EQ(ScopedDropPool::Pool().GetCategories().size(), Arrays::ItemAudioVisualTable::size)
        << "the level's loading built the pool";

    Character* hero = Hero();
    ASSERT_NE(hero, nullptr);
    const long long gold = hero->GetGold();
    const int carried = hero->GetNumItems();
    const int potions = hero->GetNumPotions();
    std::vector<std::string> spots;
    std::vector<ItemObject*> drops;
    for (const auto& [name, seed] :
         {std::pair{"skeleton_01", SWORD_SEED}, std::pair{"skeleton_02", POTION_SEED}})
    {
        auto* skeleton = Named<Character>(name);
        ASSERT_NE(skeleton, nullptr) << name;
        Random::s_seed = seed;
        skeleton->Kill(hero, false);
        for (ItemObject* drop : ScopedDropPool::Active())
        {
            if (std::find(drops.begin(), drops.end(), drop) != drops.end())
            {
                continue;
            }
            drops.push_back(drop);
            const Point3D<float> offset = drop->GetDestination() - skeleton->GetPosition();
            spots.push_back(
                std::string(Arrays::ItemTable::m_memberNames[drop->GetItem(0)->GetItemId()]) +
                " at " + std::to_string(std::lround(offset.x)) + "," +
                std::to_string(std::lround(offset.y)));
            EXPECT_EQ(drop->GetPosition(), skeleton->GetPosition()) << "it starts there";
        }
    }
    // The gold went straight to the killer; the rest lies where the seeds put it.
    EXPECT_GT(hero->GetGold(), gold);
    EXPECT_EQ(spots, EXPECTED_SPOTS);
    for (int frame = 0; frame < 60; ++frame)
    {
        Frame();
    }
    for (const ItemObject* drop : drops)
    {
        EXPECT_TRUE(drop->IsAtDestination()) << "landed";
    }

    for (ItemObject* drop : drops)
    {
        const Point3D<float> spot = drop->GetPosition();
        EXPECT_TRUE(testing_support::WalkOver(
            *hero, spot, [this] { Frame(); }, [drop] { return drop->GetNumItems() == 0; }))
            << "the hero walks over " << spot.x << "," << spot.y;
    }
    EXPECT_TRUE(ScopedDropPool::Active().empty());
    EXPECT_EQ(hero->GetNumItems(), carried + 2) << "the sword and the dagger";
    EXPECT_EQ(hero->GetNumPotions(), potions + 1);

    // The sword found is worn.
    const int sword = hero->GetItemIndex(hero->GetItem(carried));
    ASSERT_EQ(hero->GetItem(sword)->GetItemId(), SWORD_ROW());
    hero->UnEquipItemFromSlot(ItemInventory::SLOT_MAIN_HAND);
    ASSERT_TRUE(hero->EquipItemAuto(sword));
    EXPECT_EQ(hero->GetEquippedItem(ItemInventory::SLOT_MAIN_HAND), hero->GetItem(sword));
    EXPECT_TRUE(hero->HasMainHandWeapon());
}

}  // namespace
