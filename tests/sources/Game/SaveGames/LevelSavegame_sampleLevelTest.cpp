// The sample dungeon saved as the game leaves it and loaded again from its level save: the
// objects the player changed come back as they were left.
#include "Game/SaveGames/LevelSavegame.h"
#include "support/SampleLevelWorld.h"
#include "support/SaveFolder.h"

#include <gtest/gtest.h>

namespace
{

class LevelSavegame_sampleLevelTest : public SampleLevelWorld
{
protected:
    testing_support::SaveFolder m_folder;
};

TEST_F(LevelSavegame_sampleLevelTest, TheDungeonComesBackAsItWasLeft)
{
    ASSERT_TRUE(LoadLevel("data/scene/dungeon_crypt.mlx", "", true));
    ASSERT_NE(m_loaded->m_levelSavegame, nullptr);
    GameObject* barrel = Named("barrel_stairs");
    ASSERT_NE(barrel, nullptr);
    EXPECT_TRUE(barrel->IsVisible());
    barrel->SetVisible(false);
    m_loaded->QuickSave(false);
    testing_support::SaveFolder::RunQueue();

    m_loaded.reset();
    m_players.GetLocalPlayer(0, false).m_character = nullptr;
    m_manager.Flush();
    ASSERT_TRUE(LoadLevel("data/scene/dungeon_crypt.mlx", "", true));
    barrel = Named("barrel_stairs");
    ASSERT_NE(barrel, nullptr);
    EXPECT_FALSE(barrel->IsVisible()) << "restored from the level save";
}

TEST_F(LevelSavegame_sampleLevelTest, EnteringTheDungeonAgainAfterLeavingItSavesItsCheckpointAgain)
{
    struct Case
    {
        const char* how;
        bool fromALevel;
        int checkpoints;
    };
    // The first load finds no checkpoint and saves one; one entered from a level saves its own
    // although the last one is valid; a game continued from the save keeps it.
    int hub = -1;
    for (const Case& c : {Case{"the first load", false, 1}, Case{"entered again", true, 1},
                          Case{"entered once more", true, 1}, Case{"continued", false, 0}})
    {
        ASSERT_TRUE(LoadLevel("data/scene/dungeon_crypt.mlx", "", true, c.fromALevel ? hub : -1))
            << c.how;
        testing_support::SaveFolder::RunQueue();
        EXPECT_EQ(m_loaded->m_checkpointSaves, c.checkpoints) << c.how;
        hub = m_loaded->m_hub;
        m_loaded->Unload();
        m_loaded.reset();
        m_players.GetLocalPlayer(0, false).m_character = nullptr;
        m_manager.Flush();
    }
}

}  // namespace
