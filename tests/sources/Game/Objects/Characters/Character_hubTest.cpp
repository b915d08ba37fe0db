// The hero of the sample hub in the running game on a real OpenGL ES 2.0 context: its model is
// lit by the scene's light set, its fairy companion changes body with the fairy it chooses, and
// the armour it puts on and takes off changes the modules its knight's model shows.
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Items/ItemInstance.h"
#include "Game/Lights/LightSetManager.h"
#include "Game/Objects/Characters/Character.h"
#include "support/LevelGame.h"

#include "ferrix/collada/CModularSkinnedMeshSceneNode.h"
#include "ferrix/collada/CSceneNode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace
{

using CharacterHubTest = LevelGame;

TEST_F(CharacterHubTest, TheHeroIsLitByTheSceneAndItsFairyTakesTheBodyOfTheChosenOne)
{
    ASSERT_TRUE(StartToFirstMenu());
    ASSERT_TRUE(StartLevel("hub_village.mlx"));
    Character* hero = LocalPlayerCharacter(App().m_playerManager, true);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(hero->GetVisualObject(), nullptr);
    EXPECT_EQ(hero->GetVisualObject()->GetLightSet(),
              LightSetManager::GetLightSetIdFromName("SceneLight"));

    Character* fairy = Character::CreateNPC("Fairy_Fire", "fairy", false, false);
    ASSERT_NE(fairy, nullptr);
    ASSERT_NE(fairy->GetVisualObject(), nullptr);
    // As the fairy's AI does when it first spots its master.
    fairy->AI_SetMaster(hero);
    hero->m_faery = fairy->GetHandle();
    for (const std::int32_t chosen : {3, 1})
    {
        SCOPED_TRACE(chosen);
        const VisualObject* before = fairy->GetVisualObject();
        ASSERT_TRUE(hero->ChangeFaery(chosen));
        const Structs::Faery* row = hero->GetCharFaery(chosen);
        ASSERT_NE(row, nullptr);
        const Structs::ColladaFile* model = Arrays::RowAt<Arrays::ModelDict>(row->ModelFile);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(std::string(fairy->GetCharModelName()), model->Name);
        const VisualObject* visual = fairy->GetVisualObject();
        ASSERT_NE(visual, nullptr);
        EXPECT_NE(visual, before) << "a new body";
        ASSERT_NE(visual->GetSceneNode(), nullptr);
        EXPECT_NE(visual->GetAnimController(), nullptr) << "with the clips of its set";
    }
    Frame();
}

TEST_F(CharacterHubTest, ArmourPutOnAndTakenOffChangesTheModulesOfTheKnightsModel)
{
    ASSERT_TRUE(StartToFirstMenu());
    ASSERT_TRUE(StartLevel("hub_village.mlx"));
    Character* hero = LocalPlayerCharacter(App().m_playerManager, true);
    ASSERT_NE(hero, nullptr);
    VisualObject* visual = hero->GetVisualObject();
    ASSERT_NE(visual, nullptr);
    const auto* modular = static_cast<const ferrix::collada::CModularSkinnedMeshSceneNode*>(
        visual->GetSpecificNode(ferrix::collada::ESNT_COLLADA_MODULAR_SKINNED_MESH));
    ASSERT_NE(modular, nullptr) << "the hero is the modular knight";
    const auto shown = [&](const char* category) -> std::string
    {
        const int id = visual->GetModularCategoryId(category);
        if (id < 0)
        {
            return "no category";
        }
        const auto index = static_cast<ferrix::core::u32>(id);
        const ferrix::core::s32 module = modular->getModularMesh()->getCurrentModuleId(index);
        const char* name =
            module >= 0 ? modular->getModuleName(index, static_cast<ferrix::core::u32>(module))
                        : nullptr;
        return name != nullptr ? name : "nothing";
    };

    struct Case
    {
        const char* item;
        int slot;
        const char* category;
    };
    for (const Case& c :
         {Case{"Armor_Leather", 0, "MC_Torso"}, Case{"Gloves_Leather", 4, "MC_Hands"},
          Case{"Boots_Leather", 3, "MC_Feet"}, Case{"Helm_Iron", 8, "MC_Head"}})
    {
        SCOPED_TRACE(c.item);
        const std::string naked = std::string("#") + c.category + "__naked-mesh-skin";
        hero->INV_UnEquipItemFromSlot(c.slot);
        EXPECT_EQ(shown(c.category), naked);

        std::unique_ptr<ItemInstance> item =
            ItemInstance::Create(Arrays::GetMemberIDByString<Arrays::ItemTable>(c.item), 1);
        ASSERT_NE(item, nullptr);
        const std::string module = item->GetItem().ModularModule;
        const int index = hero->AddItemInstance(item, true, false);
        ASSERT_GE(index, 0);
        hero->INV_EquipItemToSlot(index, c.slot);
        ASSERT_NE(hero->GetEquippedItem(c.slot), nullptr);
        EXPECT_EQ(shown(c.category), "#" + module + "-mesh-skin") << "the armour is worn";

        hero->INV_UnEquipItemFromSlot(c.slot);
        EXPECT_EQ(shown(c.category), naked) << "and taken off";
    }
    Frame();
}

}  // namespace
