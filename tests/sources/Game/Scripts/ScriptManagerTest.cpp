// The sample bundle's compiled level scripts run by the script manager on world objects with
// their models: doors opened and closed with waits and skips, projectile traps switched, a
// hidden chest spawned and the cut-scene switch of animation speeds.
#include "Game/Scripts/ScriptManager.h"

#include "Data/PyData/RecordBytes.h"
#include "Game/Objects/Containers/OpenableContainer.h"
#include "Game/Objects/Doors/Door.h"
#include "Game/Objects/Traps/ProjectileTrap.h"
#include "Game/ObjectsSub/Animations/AnimController.h"
#include "Game/Scripts/ScriptFile.h"
#include "support/WorldObjectWorld.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace
{

using RecordBytes::Bytes;
using RecordBytes::BytesStream;

class ScriptManagerTest : public WorldObjectWorld
{
protected:
    ScriptManagerTest()
    {
        ScriptManager::s_inst.Flush();
        UseModels();
        EXPECT_TRUE(Load("scripts", true));
        EXPECT_TRUE(Load("cragfall_outskirts", false));
    }
    ~ScriptManagerTest() override
    {
        ScriptManager::s_inst.Flush();
        AnimController::s_scalingEnabled = true;
    }

    /// Loads the bundle's compiled script set named set.
    static bool Load(const std::string& set, bool global)
    {
        const std::string base = std::string(SAMPLE_BUNDLE_DIR) + "/data/pydata/" + set;
        const Bytes scriptBytes = Read(base + "_pyscripts.bin");
        const Bytes nameBytes = Read(base + "_pyscriptnames.bin");
        BytesStream scriptStream(scriptBytes);
        BytesStream nameStream(nameBytes);
        ScriptFile scripts;
        return scripts.readScripts(&scriptStream, set.c_str()) &&
               scripts.readNames(&nameStream, set.c_str()) &&
               ScriptManager::s_inst.LoadScripts(scripts, global, set.c_str());
    }
    static Bytes Read(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        EXPECT_TRUE(file.good()) << path;
        return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    /// Starts the level script name for every module and runs one frame of scripts.
    static bool Run(const char* name)
    {
        const int id = ScriptManager::s_inst.GetIDFromName(name, false);
        EXPECT_NE(id, -1) << name;
        ScriptManager::s_inst.StartScript(id, -1, false);
        return ScriptManager::s_inst.ExecuteAllScripts();
    }
    static bool Running(const char* name)
    {
        return ScriptManager::s_inst.IsScriptRunning(
            ScriptManager::s_inst.GetIDFromName(name, false));
    }

    Door* MakeDoor(const char* opened)
    {
        Door* door = Build<Door>(
            "Door", "Door_Crypt",
            {{"data", "Crypt_Door"}, {"opened", opened}, {"dimensions", "100,400,300"}});
        door->SetInVisibleZone(true);
        return door;
    }
};

TEST_F(ScriptManagerTest, TheQuestScriptOpensTheCryptDoorWithItsClip)
{
    Door* door = MakeDoor("0");
    ASSERT_NE(door->GetVisualObject(), nullptr) << "the door row's model";
    EXPECT_FALSE(Run("Q_Crypt_OnActive")) << "no command of it waits";
    EXPECT_FALSE(Running("Q_Crypt_OnActive"));
    EXPECT_EQ(door->GetState(), Door::DOOR_OPENING);
    Animate(1100);
    EXPECT_EQ(door->GetState(), Door::DOOR_OPEN) << "the clip's event and end settle it";
    EXPECT_FALSE(door->IsAnimating());
    EXPECT_EQ(ScriptManager::s_inst.GetIDFromName("Tutorial_Moving", false), -1)
        << "a global script is not a level's";
    EXPECT_NE(ScriptManager::s_inst.GetIDFromName("tutorial_moving", true), -1);
}

TEST_F(ScriptManagerTest, SealingWaitsForTheDoorThenSpawnsTheChestAndStopsTheTrap)
{
    Door* door = MakeDoor("0");
    door->Open(false);
    auto* trap = Build<ProjectileTrap>("ProjectileTrap", "Trap_Arrows", {{"data", "Arrow_Trap"}});
    auto* chest = Build<OpenableContainer>("OpenableContainer", "Chest_Reward",
                                           {{"data_desc", "Chest_Hidden"}});
    ASSERT_TRUE(trap->IsActive());
    ASSERT_EQ(chest->GetState(), Container::CONTAINER_PRESPAWN);

    // The door is still opening: the close order is dropped and the script waits on it.
    EXPECT_TRUE(Run("Crypt_Seal"));
    EXPECT_TRUE(ScriptManager::s_inst.IsCutSceneMode());
    EXPECT_FALSE(AnimController::s_scalingEnabled) << "speeds are fixed during a cut-scene";
    EXPECT_FALSE(trap->IsActive());
    Animate(1100);
    ASSERT_EQ(door->GetState(), Door::DOOR_OPEN);
    EXPECT_TRUE(ScriptManager::s_inst.ExecuteAllScripts()) << "open: still waiting";
    EXPECT_EQ(chest->GetState(), Container::CONTAINER_PRESPAWN);

    door->Close(false);
    EXPECT_FALSE(ScriptManager::s_inst.ExecuteAllScripts()) << "closing: the wait is over";
    EXPECT_EQ(chest->GetState(), Container::CONTAINER_SPAWNING);
    EXPECT_FALSE(ScriptManager::s_inst.IsCutSceneMode());
    EXPECT_TRUE(AnimController::s_scalingEnabled);
    Animate(2000);
    EXPECT_EQ(chest->GetState(), Container::CONTAINER_CLOSED) << "spawned, then idle";
    EXPECT_EQ(door->GetState(), Door::DOOR_CLOSED);

    EXPECT_FALSE(Run("Crypt_Unseal"));
    EXPECT_TRUE(trap->IsActive());
}

TEST_F(ScriptManagerTest, ASkippedScriptMovesTheDoorAtOnceAndNeverWaits)
{
    Door* door = MakeDoor("0");
    ScriptManager::s_inst.StartScript(ScriptManager::s_inst.GetIDFromName("Crypt_Unseal", false),
                                      -1, false);
    ScriptManager::s_inst.SkipScript(-2, false);
    EXPECT_FALSE(ScriptManager::s_inst.ExecuteAllScripts());
    EXPECT_EQ(door->GetState(), Door::DOOR_OPEN) << "no clip in skip mode";
    EXPECT_FALSE(door->IsAnimating());

    // Not skipped, an order the door cannot take yet holds the script until the door opens.
    door->Close(false);
    EXPECT_TRUE(Run("Crypt_Unseal")) << "closing: the open order is dropped";
    Animate(1100);
    ASSERT_EQ(door->GetState(), Door::DOOR_CLOSED);
    EXPECT_TRUE(ScriptManager::s_inst.ExecuteAllScripts());
    door->Open(false);
    EXPECT_FALSE(ScriptManager::s_inst.ExecuteAllScripts());
    EXPECT_FALSE(Running("Crypt_Unseal"));
}

}  // namespace
