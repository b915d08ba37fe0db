// A level of the sample bundle taken through its loading steps and frames: the objects are read,
// initialised in both stages and updated with the physics world, the projectile pools are ready
// before the first frame, the level's scripts run from its frames, and the level's end takes its
// objects, pools and scripts with it.
#include "Data/PyData/PyDataTables.h"
#include "Game/Level/Level.h"
#include "Game/Objects/Containers/OpenableContainer.h"
#include "Game/Objects/Doors/Door.h"
#include "Game/Objects/Spawns/SpawnGroupManager.h"
#include "Game/Objects/Traps/ProjectileTrap.h"
#include "Game/Scripts/ScriptManager.h"
#include "Game/States/GSLevel.h"
#include "Utils/Random.h"
#include "support/BundleModels.h"
#include "support/ProjectileWorld.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

class LevelProcessTest : public ProjectileWorld
{
protected:
    LevelProcessTest()
    {
        m_loading->m_fileOpener = &OpenBundleFile;
        m_loading->m_name = "data/scene/cragfall_outskirts.xml";
        GSLevel::s_level = m_loading.get();
    }
    ~LevelProcessTest() override { GSLevel::s_level = &m_level; }

    /// Runs loading steps until the level stands at step.
    void LoadTo(int step)
    {
        while (m_loading->m_loadStep < step)
        {
            if (m_loading->m_loadStep == Level::LOAD_STEP_END_OF_LOADING_SCREEN)
            {
                m_loading->EndLoadingScreen();
                continue;
            }
            ASSERT_FALSE(m_loading->_LoadProcess()) << "done before step " << step;
        }
    }
    GameObject* Named(const char* name) { return m_manager.GetObjectByName(name, -1, false); }
    /// Loads the level to its end.
    void Load()
    {
        LoadTo(Level::LOAD_STEP_DONE - 1);
        ASSERT_TRUE(m_loading->_LoadProcess());
    }
    /// Starts the level script name for every module, as a quest does, and runs a level frame.
    void StartAndRun(const char* name)
    {
        ScriptManager::s_inst.StartScript(ScriptManager::s_inst.GetIDFromName(name, false), -1,
                                          false);
        m_loading->Update();
    }

    std::unique_ptr<Level> m_loading = std::make_unique<Level>();
};

TEST_F(LevelProcessTest, LoadingReadsInitialisesInTwoStagesAndFillsThePools)
{
    ProjectileManager& pool = Singleton<ProjectileManager>::s_inst;
    m_loading->m_seed = 11;
    m_loading->m_syncedSeed = 22;
    LoadTo(7);
    EXPECT_EQ(Random::s_seed, 0u) << "the seeds are the level's from step 7 on";
    LoadTo(8);
    EXPECT_EQ(Random::s_seed, 11u);
    EXPECT_EQ(Random::s_syncedSeed, 22u);
    LoadTo(11);
    auto* chest = static_cast<OpenableContainer*>(Named("Chest_Crypt"));
    ASSERT_NE(chest, nullptr) << "the level file is read";
    const int chestId = chest->GetId();
    ASSERT_NE(Named("Door_Crypt"), nullptr) << "and its module's objects";
    EXPECT_EQ(chest->GetPhysicalObject(), nullptr) << "the chest's body comes with InitFinal";
    LoadTo(18);
    EXPECT_NE(chest->GetPhysicalObject(), nullptr);
    EXPECT_EQ(pool.GetPoolSize(false), 0u);

    LoadTo(Level::LOAD_STEP_DONE - 1);
    EXPECT_TRUE(m_loading->_LoadProcess());
    EXPECT_EQ(m_loading->m_loadStep, Level::LOAD_STEP_DONE);
    EXPECT_TRUE(m_loading->_LoadProcess()) << "a loaded level stays loaded";
    EXPECT_EQ(pool.GetPoolSize(false), 5u);
    EXPECT_EQ(pool.GetPoolSize(true), 5u);

    // Frames fly a pooled arrow: the world steps and the objects update.
    Character* archer = Fighter("archer", 0, -600, 1);
    Projectile* arrow =
        pool.Spawn(SampleProjectiles::ARROW, archer, nullptr, nullptr, nullptr, nullptr, false);
    ASSERT_NE(arrow, nullptr);
    const Point3D<float> start = arrow->GetPosition();
    for (int frame = 0; frame < 5; ++frame)
    {
        m_loading->Update();
    }
    EXPECT_GT(arrow->GetPosition().x - start.x, 100.0f);
    EXPECT_EQ(pool.GetPoolSize(false), 5u) << "no object is made for a launch";

    m_loading.reset();
    EXPECT_EQ(pool.GetPoolSize(false), 0u);
    EXPECT_EQ(pool.GetPoolSize(true), 0u);
    EXPECT_EQ(m_manager.GetEntry(chestId), nullptr) << "the objects went with the level";
}

TEST_F(LevelProcessTest, TheLevelsFramesRunItsScriptsWhichSealAndUnsealTheCrypt)
{
    Load();
    ScriptManager& scripts = ScriptManager::s_inst;
    EXPECT_NE(scripts.GetIDFromName("Tutorial_Moving", true), -1) << "the global set";
    ASSERT_NE(scripts.GetIDFromName("Crypt_Seal", false), -1) << "the configuration's set";
    auto* door = static_cast<Door*>(Named("Door_Crypt"));
    auto* trap = static_cast<ProjectileTrap*>(Named("Trap_Arrows"));
    auto* chest = static_cast<OpenableContainer*>(Named("Chest_Reward"));
    ASSERT_NE(door, nullptr);
    ASSERT_NE(trap, nullptr);
    ASSERT_NE(chest, nullptr);
    ASSERT_EQ(door->GetState(), Door::DOOR_CLOSED);
    ASSERT_TRUE(trap->IsActive());

    // Sealing: the trap stops and the script runs to its end within the frame.
    StartAndRun("Crypt_Seal");
    EXPECT_FALSE(trap->IsActive());
    EXPECT_EQ(door->GetState(), Door::DOOR_CLOSED);
    EXPECT_FALSE(scripts.IsScriptRunning(scripts.GetIDFromName("Crypt_Seal", false)));
    EXPECT_FALSE(scripts.IsCutSceneMode());

    // Unsealing: the door opens and the trap is armed again.
    StartAndRun("Crypt_Unseal");
    EXPECT_EQ(door->GetState(), Door::DOOR_OPEN);
    EXPECT_TRUE(trap->IsActive());

    m_loading.reset();
    EXPECT_EQ(scripts.GetIDFromName("Crypt_Seal", true), -1) << "the scripts went with the level";
}

/// The level's objects load the bundle's models.
class LevelProcessModelTest : public LevelProcessTest, protected BundleModels
{
};

TEST_F(LevelProcessModelTest, TheSampleLevelsWorldObjectsLoadWithTheirModels)
{
    UseModels();
    Load();
    for (const char* name : {"Lever_Gate", "Plate_Crypt", "Trap_Fire", "Barrel_Crypt",
                             "Slot_Shrine", "Chest_Crypt", "Door_Crypt"})
    {
        const GameObject* object = Named(name);
        ASSERT_NE(object, nullptr) << name;
        EXPECT_NE(object->GetVisualObject(), nullptr) << name;
    }
    EXPECT_EQ(Playing(Named("Lever_Gate")), "idle loop");
    EXPECT_EQ(Playing(Named("Plate_Crypt")), "idle loop");
    EXPECT_NE(Named("Exit_Outskirts"), nullptr);
    ASSERT_NE(Named("Spot_Crypt"), nullptr);
    const int group = Arrays::GetMemberIDByString<Arrays::SpawnGroups>("Crypt_Skeletons");
    EXPECT_EQ(SpawnGroupManager::GetInstance().GetGroups().count(group), 1u)
        << "the spot joined its group";

    m_loading.reset();
    ReleaseModels();
    EXPECT_EQ(SpawnGroupManager::GetInstance().GetGroups().count(group), 0u)
        << "and left it with the level";
}

}  // namespace
