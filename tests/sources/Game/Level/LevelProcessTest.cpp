// A level of the sample bundle taken through its loading steps and frames: the objects are read,
// initialised in both stages and updated with the physics world, the projectile pools are ready
// before the first frame, and the level's end takes its objects and pools with it.
#include "Game/Level/Level.h"
#include "Game/Objects/Containers/OpenableContainer.h"
#include "Game/States/GSLevel.h"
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
            ASSERT_FALSE(m_loading->_LoadProcess()) << "done before step " << step;
        }
    }
    GameObject* Named(const char* name) { return m_manager.GetObjectByName(name, -1, false); }

    std::unique_ptr<Level> m_loading = std::make_unique<Level>();
};

TEST_F(LevelProcessTest, LoadingReadsInitialisesInTwoStagesAndFillsThePools)
{
    ProjectileManager& pool = Singleton<ProjectileManager>::s_inst;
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

}  // namespace
