// The level's settings: their defaults, what InitPost completes and scales, and what the level
// takes from them when they are installed; the level's row, hub entry and backup name.
#include "Game/Level/LevelConfig.h"

#include "Game/Level/Level.h"
#include "Game/States/GSLevel.h"
#include "support/ObjectWorld.h"
#include "support/SampleBundle.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace
{

class LevelConfigTest : public ObjectWorld
{
protected:
    /// The configuration of one level-file element, installed in the test's level.
    LevelConfig* Load(const char* element)
    {
        TiXmlDocument document;
        document.Parse(element);
        EXPECT_EQ(m_manager.LoadFromXML(document.RootElement(), nullptr, {}, -1),
                  ObjectManager::XmlLoad::LOADED);
        while (!m_manager.InitPost())
        {
        }
        return m_level.m_levelConfig;
    }
};

TEST_F(LevelConfigTest, AnElementWithoutAttributesGivesTheDefaults)
{
    const LevelConfig* config = Load(R"(<Object gametype="LevelConfig" name="c"/>)");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->m_fogEnd, 0) << "no fog";
    EXPECT_EQ(config->m_fogStart, 1);
    EXPECT_EQ(config->m_fogColor, Point3D<float>(255, 255, 255));
    EXPECT_EQ(config->m_ambientColor, Point3D<float>(1, 1, 1)) << "scaled to 0..1";
    EXPECT_EQ(config->m_clearColor, Point3D<float>(0, 0, 0));
    EXPECT_EQ(config->m_fogDirectionMask, Point3D<float>(0, 0, 1));
    EXPECT_EQ(config->m_cameraFile, "data/3D/camera/CameraTests.bdae");
    EXPECT_EQ(config->m_cameraName, "PlayerCamera_Default");
    EXPECT_EQ(config->m_cameraAnimset, "Default");
    EXPECT_EQ(config->m_cameraZNear, 600);
    EXPECT_EQ(config->m_cameraZFar, 10000);
    EXPECT_EQ(config->m_lightSet, "data/3D/Light/default.lightset_xml");
    EXPECT_EQ(config->m_fixedLightSet, "data/3D/Light/default.lightset_xml");
    EXPECT_EQ(config->m_rimLightFile, "char_rim_light.tga");
    EXPECT_TRUE(config->m_combatMusicEnabled);
    EXPECT_FLOAT_EQ(config->m_dfogChangeMinDist, 200.0f);
    EXPECT_FLOAT_EQ(config->m_dfogBlendDist, 100.0f);
    EXPECT_EQ(config->m_progVertexBufferSize, 5242880);
    EXPECT_EQ(config->m_progIndexBufferSize, 655360);
    EXPECT_EQ(config->m_fixVertexBufferSize, 5242880);
    EXPECT_EQ(config->m_fixIndexBufferSize, 655360);
    EXPECT_EQ(m_level.m_musicId, -1);
}

TEST_F(LevelConfigTest, AttributesOverrideAndTheAmbientColourIsScaledOnce)
{
    LevelConfig* config = Load(R"(<Object gametype="LevelConfig" name="c" ambientColor="128,128,128"
        fog_end="900" light_set="lights.xml"/>)");
    ASSERT_NE(config, nullptr);
    EXPECT_NEAR(config->m_ambientColor.x, 0.502f, 0.001f);
    EXPECT_EQ(config->m_fogEnd, 900);
    EXPECT_EQ(config->m_lightSet, "lights.xml");
    EXPECT_EQ(config->m_fixedLightSet, "data/3D/Light/default.lightset_xml");
    config->InitPost();
    EXPECT_NEAR(config->m_ambientColor.x, 0.502f, 0.001f) << "a second InitPost changes nothing";
}

/// The level's row, hub and hub entry from the sample bundle's level list.
class LevelRowTest : public ::testing::Test, protected SampleArrays
{
};

TEST_F(LevelRowTest, TheRowGivesTheHubAndTheHubEntryFollowsTheHubLeft)
{
    // unused_level_00 is of hub 0, hub_village of hub 2.
    struct Case
    {
        const char* name;
        int previousHub;
        bool newHubEntry;
        bool forceCheckpoint;
    };
    const Case cases[] = {
        {"data/scene/unused_level_00.xml", 0, true, true},
        {"hub_village.mlx", 2, false, true},
        {"data/scene/hub_village.mlx", 0, true, true},
        {"data/scene/unused_level_00.xml", 2, false, true},
        {"hub_village.mlx", -1, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " from hub " + std::to_string(c.previousHub));
        const Level level(c.name, 0, 1, 0, 0, false, false, c.previousHub, 0);
        EXPECT_EQ(level.m_hubChanged, c.newHubEntry);
        EXPECT_EQ(level.m_forceCheckpointSave, c.forceCheckpoint);
        EXPECT_TRUE(level.m_hasLevelSave);
    }
    EXPECT_EQ(Level("hub_village.mlx", 0, 0, 0, 0, false, false, -1, 0).m_hub, 2);
    // Two file names in one: the first row of the list wins.
    const Level both("data/scene/unused_level_01.xml data/scene/unused_level_00.xml", 0, 0, 0, 0,
                     false, false, -1, 0);
    EXPECT_EQ(both.m_levelIndex, 0);
    const Level outside("nowhere.mlx", 0, 0, 0, 0, false, false, 0, 0);
    EXPECT_EQ(outside.m_levelIndex, -1);
    EXPECT_FALSE(outside.m_hasLevelSave) << "no level savegame";
    EXPECT_FALSE(outside.m_forceCheckpointSave);
}

TEST(LevelBackupNameTest, AFailedRandomLevelLoadsItsBackup)
{
    EXPECT_EQ(Level::BackupLevelName("rndcave.xml"), "xndcave_BACKUP.mlx");
    EXPECT_EQ(Level::BackupLevelName("data/rnd.cave.xml"), "data/xnd_BACKUP.mlx");
    EXPECT_EQ(Level::BackupLevelName("data/scene/"), "data/scene/");
    EXPECT_EQ(Level::BackupLevelName("rndcave"), "xndcave");
    EXPECT_EQ(Level::BackupLevelName(""), "");
}

}  // namespace
