// The level's saves: a quick save or checkpoint whose conditions do not hold writes nothing and
// says why in the log; one that holds writes through the level save, which a block holds back
// unless the save asks to unblock it.
#include "Game/Objects/Characters/Character.h"
#include "Game/SaveGames/LevelSavegame.h"
#include "support/CapturingLogger.h"
#include "support/ObjectWorld.h"
#include "support/SampleBundle.h"
#include "support/SaveFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace
{

class LevelSaveTest : public ObjectWorld
{
protected:
    LevelSaveTest()
    {
        m_level.m_levelSavegame = std::make_unique<LevelSavegame>(0, 2, 5, 0);
        m_level.m_name = "saved.mlx";
        m_hero = Make<Character>("Character", "hero");
        m_hero->SetProperty("charpropsname", "KnightPlayerBase");
        m_hero->InitPost();
    }
    ~LevelSaveTest() override
    {
        m_players.GetLocalPlayer(0, false).m_character = nullptr;
        m_level.m_levelSavegame.reset();
    }
    LevelSavegame& Save() { return *m_level.m_levelSavegame; }
    /// Whether anything was queued for writing since the last call (the writes are done).
    static bool Wrote() { return testing_support::SaveFolder::RunQueue() > 0; }

    testing_support::SaveFolder m_folder;
    const SampleArrays m_arrays;
    testing_support::CapturingLogger m_log;
    Character* m_hero = nullptr;
};

TEST_F(LevelSaveTest, AQuickSaveThatCannotRunIsLoggedAndOneThatCanWrites)
{
    struct Case
    {
        int step;
        bool hero;
        bool dead;
        const char* logged;
    };
    for (const Case& c : {Case{30, true, false, "the level is not running"},
                          Case{38, false, false, "no living local character"},
                          Case{38, true, true, "no living local character"}})
    {
        m_level.m_loadStep = c.step;
        m_players.GetLocalPlayer(0, false).m_character = c.hero ? m_hero : nullptr;
        m_hero->m_isDead = c.dead;
        m_log.lines.clear();
        m_level.QuickSave(true);
        EXPECT_FALSE(Wrote()) << c.logged;
        EXPECT_NE(m_log.text().find(std::string("saved.mlx: no quick save (") + c.logged),
                  std::string::npos)
            << m_log.text();
    }
    m_hero->m_isDead = false;
    m_players.GetLocalPlayer(0, false).m_character = m_hero;
    m_level.QuickSave(false);
    EXPECT_TRUE(Wrote());
    EXPECT_TRUE(std::filesystem::exists(m_folder / "tr2_000_0_002_005_level.savegame"));
    // A blocked level save writes only when the save unblocks it, and stays blocked.
    m_level.SG_BlockLevel(true);
    m_level.QuickSave(false);
    EXPECT_FALSE(Wrote());
    m_level.QuickSave(true);
    EXPECT_TRUE(Wrote());
    EXPECT_TRUE(Save().m_blocked);
}

TEST_F(LevelSaveTest, ACheckpointIsSavedFromStep34AndReloaded)
{
    m_players.GetLocalPlayer(0, false).m_character = m_hero;
    m_level.m_loadStep = 33;
    m_level.CheckpointSave({10, 20, 0}, true);
    EXPECT_FALSE(Wrote());
    EXPECT_NE(m_log.text().find("no checkpoint saved (the level is not loaded yet)"),
              std::string::npos);
    m_level.m_loadStep = 34;
    m_level.CheckpointSave({10, 20, 0}, true);
    EXPECT_TRUE(Wrote());
    EXPECT_EQ(m_hero->m_checkpointPosition, Point3D<float>(10, 20, 0));
    EXPECT_TRUE(Save().ValidateCheckpoint(0, 2, 5));
    m_hero->SetPosition({500, 500, 0}, true);
    m_level.LoadCheckpoint();
    EXPECT_EQ(Save().m_loadedLevelRow, 5) << "the checkpoint was read";
    EXPECT_EQ(m_hero->GetPosition(), Point3D<float>(10, 20, 0));
    EXPECT_FALSE(m_level.m_loadingCheckpoint);
}

TEST_F(LevelSaveTest, TheRefereeIsFoundOnceAndTheFairyComesAheadOfTheHero)
{
    EXPECT_EQ(m_level.GetMPReferee(), nullptr);
    auto* referee = Make<Character>("Character", "referee_1");
    EXPECT_EQ(m_level.GetMPReferee(), referee);
    (void)Make<Character>("Character", "referee_0");
    EXPECT_EQ(m_level.GetMPReferee(), referee) << "kept once found";

    auto* fairy = Make<Character>("Character", "fairy");
    fairy->SetProperty("charpropsname", "Fairy_Fire");
    fairy->InitPost();
    ASSERT_TRUE(fairy->IsFaerie());
    fairy->SetPosition({0, 0, 0}, true);
    m_level.PlaceFaeryAndFollowers(nullptr);
    EXPECT_EQ(fairy->GetPosition(), Point3D<float>(0, 0, 0)) << "no local hero: it stays";
    m_players.GetLocalPlayer(0, false).m_character = m_hero;
    m_hero->SetPosition({300, 100, 0}, true);
    Point3D<float> ahead;
    m_hero->GetLookAtVec(ahead);
    m_level.PlaceFaeryAndFollowers(nullptr);
    EXPECT_EQ(fairy->GetPosition(), m_hero->GetTargetPosition() + ahead);
}

}  // namespace
