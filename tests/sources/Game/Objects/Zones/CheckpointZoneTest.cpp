// Checkpoint zones through the real physics world: one checkpoint save per entry of the local
// player's character, none for re-entering the current checkpoint or for another player.
#include "Game/Objects/Zones/CheckpointZone.h"

#include "support/ZoneWorld.h"

#include <gtest/gtest.h>

namespace
{

using CheckpointZoneTest = ZoneWorld;

TEST_F(CheckpointZoneTest, TheLocalPlayerSavesOncePerEntryOfANewCheckpoint)
{
    auto* a = Init<CheckpointZone>("CheckpointZone", "A", {{"position", "0,0,0"}});
    auto* b = Init<CheckpointZone>("CheckpointZone", "B", {{"position", "2000,0,0"}});
    ASSERT_EQ(a->GetType(), ObjectBase::GO_CHECKPOINT_ZONE);
    Character* hero = Walker("hero", 1000, 0, true);
    Character* friend_ = Walker("friend", 1000, 50, true);
    SetLocal(hero);
    hero->m_checkpointPosition = {-1, -1, -1};
    Steps(1);

    struct Step
    {
        GameObject* mover;
        float x;
        int framesThere;
        int saves;
        const char* why;
    };
    const Step steps[] = {
        {hero, 0, 10, 1, "entering A saves once, not once per frame"},
        {hero, 1000, 1, 1, "leaving saves nothing"},
        {hero, 0, 1, 1, "A is the current checkpoint"},
        {hero, 1000, 1, 1, ""},
        {friend_, 2000, 3, 1, "another player's character never saves here"},
        {friend_, 1000, 1, 1, ""},
        {hero, 2000, 1, 2, "B is a new checkpoint"},
        {hero, 1000, 1, 2, ""},
        {hero, 0, 1, 3, "A again after B"},
    };
    for (const Step& step : steps)
    {
        step.mover->SetPosition({step.x, step.mover->GetPosition().y, 0}, true);
        Steps(step.framesThere);
        EXPECT_EQ(m_level.m_checkpointSaves, step.saves)
            << step.mover->GetName() << " to " << step.x << ": " << step.why;
    }
    EXPECT_EQ(hero->m_checkpointSaveCount, 3);
    EXPECT_EQ(hero->m_checkpointPosition, a->GetPosition());
    EXPECT_EQ(hero->m_revivePosition, Point3D<float>(0, 0, 0)) << "where the hero stood";
    (void)b;
}

TEST_F(CheckpointZoneTest, NothingIsSavedWithoutALevelSaveOrBeforeLoadingEnds)
{
    Init<CheckpointZone>("CheckpointZone", "A");
    Character* hero = Walker("hero", 1000, 0, true);
    SetLocal(hero);
    m_level.m_loadStep = 33;
    Move(hero, 0, 0);
    Move(hero, 1000, 0);
    m_level.m_loadStep = Level::LOAD_STEP_DONE;
    m_level.m_hasLevelSave = false;
    Move(hero, 0, 0);
    EXPECT_EQ(m_level.m_checkpointSaves, 0);
    EXPECT_EQ(hero->m_checkpointSaveCount, 0);
}

}  // namespace
