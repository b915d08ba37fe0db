// Scene files loaded by the game's scene manager: a level room loaded by its node name keeps
// only its module's floor, mesh and exit; loaded whole it keeps everything; searches by name
// and type; nodes parked in the map keep their world position.
#include "Core/Verizude/SceneManager.h"
#include "support/CapturingLogger.h"
#include "support/GameGLDevice.h"

#include "ferrix/collada/CMeshSceneNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

constexpr const char* ROOM = "data/3d/levels/crypt_room.bdae";

class SceneManager_loadingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(gl.device, nullptr);
        scene = dynamic_cast<SceneManager*>(gl.device->getSceneManager());
        ASSERT_NE(scene, nullptr);
    }
    /// The names of the module's parts, in order.
    static std::vector<std::string> ModuleParts(ferrix::scene::ISceneNode* loaded)
    {
        std::vector<std::string> names;
        ferrix::scene::ISceneNode* module =
            SceneManager::SearchByName(loaded, "crypt_room_module", true);
        if (module != nullptr)
        {
            for (const ferrix::scene::ISceneNode& part : module->getChildren())
            {
                names.emplace_back(part.getName());
            }
        }
        return names;
    }

    GameGLDevice gl{64};
    SceneManager* scene = nullptr;
};

TEST_F(SceneManager_loadingTest, ARoomLoadedByNameKeepsOnlyItsModulesParts)
{
    const auto byName = scene->LoadScene(ROOM, "crypt_room_module", false, true);
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(ModuleParts(byName.get()),
              (std::vector<std::string>{"crypt_room_floor", "crypt_room_mesh", "crypt_room_exit"}));
    EXPECT_EQ(byName->getAutomaticCulling(), ferrix::scene::EAC_FRUSTUM_BOX);
    EXPECT_EQ(byName->getParent(), nullptr) << "not added";

    const auto whole = scene->LoadScene(ROOM, nullptr, true, false);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(ModuleParts(whole.get()).size(), 4u) << "the props stay";
    EXPECT_EQ(whole->getParent(), scene->getRootSceneNode());

    // What cannot be built is named where it fails.
    testing_support::CapturingLogger log;
    EXPECT_EQ(scene->LoadScene("data/3d/levels/no_such_room.bdae", nullptr, true, false), nullptr);
    EXPECT_EQ(scene->LoadScene(ROOM, "no_such_node", true, false), nullptr);
    const std::string logged = log.text();
    EXPECT_NE(logged.find("no_such_room.bdae"), std::string::npos) << logged;
    EXPECT_NE(logged.find(std::string(ROOM) + " node no_such_node"), std::string::npos) << logged;
}

TEST_F(SceneManager_loadingTest, SearchesByNameAndType)
{
    const auto room = scene->LoadScene(ROOM, nullptr, false, false);
    ASSERT_NE(room, nullptr);
    ferrix::scene::ISceneNode* floor = SceneManager::SearchByName(room.get(), "crypt_room_f", true);
    ASSERT_NE(floor, nullptr);
    EXPECT_STREQ(floor->getName(), "crypt_room_floor");
    EXPECT_EQ(SceneManager::SearchByName(room.get(), "crypt_room_f", false), nullptr);
    EXPECT_EQ(SceneManager::SearchByName(room.get(), static_cast<const char*>(nullptr), true),
              nullptr);
    EXPECT_EQ(SceneManager::SearchByName(nullptr, "crypt_room_floor", false), nullptr);

    std::vector<ferrix::scene::ISceneNode*> meshes;
    scene->SearchByType(room.get(), meshes, ferrix::collada::ESNT_COLLADA_MESH);
    EXPECT_EQ(meshes.size(), 3u) << "floor, mesh and props";
    scene->SearchByType(nullptr, meshes, ferrix::collada::ESNT_COLLADA_MESH);
    EXPECT_EQ(meshes.size(), 3u) << "no fall back to the scene root";
}

TEST_F(SceneManager_loadingTest, AParkedNodeKeepsItsWorldPositionOutOfSight)
{
    const auto room = scene->LoadScene(ROOM, nullptr, true, false);
    ASSERT_NE(room, nullptr);
    room->setPosition({10.0f, 0.0f, 0.0f});
    room->updateAbsolutePosition(true);
    ferrix::scene::ISceneNode* mesh =
        SceneManager::SearchByName(room.get(), "crypt_room_mesh", false);
    ASSERT_NE(mesh, nullptr);
    const ferrix::core::vector3df world = mesh->getAbsolutePosition();
    scene->AddNodeToMap(mesh);
    ASSERT_NE(mesh->getParent(), nullptr);
    EXPECT_FALSE(mesh->getParent()->isVisible()) << "under the hidden holder";
    EXPECT_EQ(mesh->getParent()->getParent(), scene->getRootSceneNode());
    mesh->updateAbsolutePosition(false);
    EXPECT_EQ(mesh->getAbsolutePosition(), world);
}

}  // namespace
