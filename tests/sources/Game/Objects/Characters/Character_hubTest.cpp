// The hero of the sample hub in the running game on a real OpenGL ES 2.0 context: its model is
// lit by the scene's light set, and its fairy companion changes body with the fairy it chooses.
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Lights/LightSetManager.h"
#include "Game/Objects/Characters/Character.h"
#include "support/LevelGame.h"

#include <gtest/gtest.h>

#include <cstdint>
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

}  // namespace
