// The sample dungeon's navigation world on a real OpenGL ES 2.0 context, through the real level
// load: its floors, authored as glTF and compiled into the bundle by the scene compiler, become
// the world's floors with the triangles of the glTF (counted again by assimp when it is
// installed) and the nodes their shared and touching edges give; the world is post-loaded at
// loading step 11; and a monster of the dungeon walks a path around the hall's wall to the hero.
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Game/Cameras/CameraBase.h"
#include "Game/Objects/Characters/Character.h"
#include "GameTestPaths.h"
#include "Modules/PathFinding/PFObject.h"
#include "Modules/PathFinding/PFWorld.h"
#include "support/LevelGame.h"

#include "ferrix/IDevice.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/scene/ISceneCollisionManager.h"
#include "ferrix/video/IVideoDriver.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{

using Corner = std::array<float, 3>;
using Triangle = std::array<Corner, 3>;

/// One floor of the authored glTF: its node's name, its mesh's index and its triangles.
struct AuthoredFloor
{
    std::string name;
    std::size_t mesh = 0;
    std::vector<Triangle> triangles;
    bool linkable = true;
};

/// The floors of a glTF file of indexed triangle meshes (positions as floats, indices as
/// unsigned shorts or ints in the file's one buffer); empty when the file cannot be read.
std::vector<AuthoredFloor> ReadAuthoredFloors(const std::string& path)
{
    std::ifstream file(path);
    const nlohmann::json gltf = nlohmann::json::parse(file, nullptr, false);
    if (gltf.is_discarded())
    {
        return {};
    }
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    std::ifstream binFile(folder + gltf["buffers"][0]["uri"].get<std::string>(), std::ios::binary);
    const std::vector<char> bin{std::istreambuf_iterator<char>(binFile), {}};
    const auto view = [&](int accessor, std::size_t elementBytes, std::size_t& count)
    {
        const nlohmann::json& a = gltf["accessors"][accessor];
        const nlohmann::json& v = gltf["bufferViews"][a["bufferView"].get<int>()];
        count = a["count"].get<std::size_t>();
        const std::size_t offset = v.value("byteOffset", 0u) + a.value("byteOffset", 0u);
        return offset + count * elementBytes <= bin.size() ? bin.data() + offset : nullptr;
    };
    std::vector<AuthoredFloor> floors;
    for (const nlohmann::json& node : gltf["nodes"])
    {
        AuthoredFloor floor{node["name"], node["mesh"].get<std::size_t>(), {}, true};
        const nlohmann::json& primitive = gltf["meshes"][floor.mesh]["primitives"][0];
        const int indexAccessor = primitive["indices"].get<int>();
        const bool shortIndices =
            gltf["accessors"][indexAccessor]["componentType"].get<int>() == 5123;
        std::size_t cornerCount = 0, indexCount = 0;
        const char* corners = view(primitive["attributes"]["POSITION"].get<int>(), 12, cornerCount);
        const char* indices = view(indexAccessor, shortIndices ? 2 : 4, indexCount);
        if (corners == nullptr || indices == nullptr)
        {
            return {};
        }
        for (std::size_t i = 0; i + 2 < indexCount; i += 3)
        {
            Triangle t;
            for (std::size_t k = 0; k < 3; ++k)
            {
                std::uint32_t index = 0;
                std::memcpy(&index, indices + (i + k) * (shortIndices ? 2 : 4),
                            shortIndices ? 2 : 4);
                if (index >= cornerCount)
                {
                    return {};
                }
                std::memcpy(t[k].data(), corners + index * 12, 12);
            }
            floor.triangles.push_back(t);
        }
        const std::string properties =
            node.value("extras", nlohmann::json::object()).value("user_properties", std::string());
        floor.linkable = properties.find("wall") == std::string::npos &&
                         properties.find("void") == std::string::npos;
        floors.push_back(std::move(floor));
    }
    return floors;
}

/// The ground box (min x, min y, max x, max y) of a floor's triangles.
std::array<float, 4> GroundBox(const AuthoredFloor& floor)
{
    std::array<float, 4> box{1e9f, 1e9f, -1e9f, -1e9f};
    for (const Triangle& t : floor.triangles)
    {
        for (const Corner& c : t)
        {
            box = {std::min(box[0], c[0]), std::min(box[1], c[1]), std::max(box[2], c[0]),
                   std::max(box[3], c[1])};
        }
    }
    return box;
}

/// The navigation nodes a floor gets, worked out from the glTF alone: one per triangle edge
/// that two of its triangles share (floor on both sides), and one per border edge whose middle
/// lies within a unit of the box of another walkable floor that the floor's box touches.
std::size_t ExpectedNodes(const std::vector<AuthoredFloor>& floors, std::size_t which)
{
    const AuthoredFloor& floor = floors[which];
    if (!floor.linkable)
    {
        return 0;
    }
    std::map<std::pair<Corner, Corner>, int> uses;
    for (const Triangle& t : floor.triangles)
    {
        for (const auto& [i, k] : {std::pair{0, 1}, {0, 2}, {1, 2}})
        {
            ++uses[std::minmax(t[i], t[k])];
        }
    }
    const std::array<float, 4> own = GroundBox(floor);
    std::size_t nodes = 0;
    for (const auto& [edge, count] : uses)
    {
        if (count > 1)
        {
            ++nodes;
            continue;
        }
        const float mx = (edge.first[0] + edge.second[0]) / 2;
        const float my = (edge.first[1] + edge.second[1]) / 2;
        for (std::size_t other = 0; other < floors.size(); ++other)
        {
            const std::array<float, 4> box = GroundBox(floors[other]);
            const bool touching =
                own[0] <= box[2] && own[2] >= box[0] && own[1] <= box[3] && own[3] >= box[1];
            if (other != which && floors[other].linkable && touching && mx >= box[0] - 1 &&
                mx <= box[2] + 1 && my >= box[1] - 1 && my <= box[3] + 1)
            {
                ++nodes;
                break;
            }
        }
    }
    return nodes;
}

/// The triangles of each mesh as `assimp info` counts them; empty when assimp is missing.
std::map<std::size_t, std::size_t> AssimpFacesPerMesh(const std::string& path)
{
    std::map<std::size_t, std::size_t> faces;
    FILE* pipe = popen(("assimp info '" + path + "' 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
    {
        return faces;
    }
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr)
    {
        // "    0 (meshes[0]): [16 / 0 / 14 | triangle]"
        unsigned long mesh = 0, vertices = 0, bones = 0, count = 0;
        if (std::sscanf(line, " %lu (%*[^)]): [%lu / %lu / %lu", &mesh, &vertices, &bones,
                        &count) == 4)
        {
            faces[mesh] = count;
        }
    }
    (void)pclose(pipe);
    return faces;
}

class LevelNavigationTest : public LevelGame
{
};

TEST_F(LevelNavigationTest, TheDungeonsAuthoredFloorsBecomeTheNavigationWorldAtStepEleven)
{
    const std::vector<AuthoredFloor> authored = ReadAuthoredFloors(CRYPT_FLOORS_GLTF);
    ASSERT_EQ(authored.size(), 6u) << CRYPT_FLOORS_GLTF;
    const std::map<std::size_t, std::size_t> assimpFaces = AssimpFacesPerMesh(CRYPT_FLOORS_GLTF);
    if (assimpFaces.empty())
    {
        std::printf("assimp is not installed: the glTF's triangle counts are not confirmed\n");
    }
    for (const AuthoredFloor& floor : authored)
    {
        if (!assimpFaces.empty())
        {
            EXPECT_EQ(assimpFaces.at(floor.mesh), floor.triangles.size()) << floor.name;
        }
    }

    // The level loads one step a frame: the decor of the floors loads its room when the objects
    // are initialised, and loading step 11 post-loads the world.
    ASSERT_TRUE(StartToFirstMenu());
    PFWorld& world = Singleton<PFWorld>::s_inst;
    App().LoadLevel("dungeon_crypt.mlx", 0, 0, false, true, 0, false, 0, 0);
    for (int frame = 0; frame < 100 && (GSLevel::s_level == nullptr ||
                                        GSLevel::s_level->m_loadStep != Level::LOAD_STEP_DONE);
         ++frame)
    {
        Frame();
        const int next = GSLevel::s_level != nullptr ? GSLevel::s_level->m_loadStep : 0;
        if (next == 11)
        {
            EXPECT_EQ(world.GetState(), PFWorld::RS_LOADING) << "rooms loaded, not yet linked";
            EXPECT_EQ(world.GetRooms().size(), 1u);
        }
        if (next > 0)
        {
            EXPECT_EQ(world.GetState() == PFWorld::RS_LOADED, next > 11) << "after step " << next;
        }
    }
    ASSERT_NE(GSLevel::s_level, nullptr);
    ASSERT_EQ(GSLevel::s_level->m_loadStep, Level::LOAD_STEP_DONE);

    // Each floor answers with the glTF's triangles, its box is theirs widened by 1000 in
    // height, and its nodes are those its shared and touching edges give.
    ASSERT_EQ(world.GetRooms().size(), 1u);
    const auto& floors = world.GetRooms()[0]->m_floors;
    ASSERT_EQ(floors.size(), authored.size());
    std::size_t allNodes = 0;
    std::size_t allTriangles = 0;
    for (std::size_t i = 0; i < floors.size(); ++i)
    {
        const PFFloor& floor = *floors[i];
        allTriangles += authored[i].triangles.size();
        ASSERT_EQ(floor.m_name, authored[i].name);
        EXPECT_EQ(floor.GetTriangleCount(), authored[i].triangles.size()) << floor.m_name;
        const std::array<float, 4> box = GroundBox(authored[i]);
        EXPECT_EQ(floor.m_box.minEdge, ferrix::core::vector3df(box[0], box[1], -1000))
            << floor.m_name;
        EXPECT_EQ(floor.m_box.maxEdge, ferrix::core::vector3df(box[2], box[3], 1000))
            << floor.m_name;
        EXPECT_EQ(floor.GetNodeCount(), ExpectedNodes(authored, i)) << floor.m_name;
        allNodes += floor.GetNodeCount();
    }
    EXPECT_EQ(world.GetGraph()->getNodeCount(), allNodes);
    std::size_t rooms = 0, floorCount = 0, triangles = 0;
    world.DBG_WorldInfo(rooms, floorCount, triangles);
    EXPECT_EQ(rooms, 1u);
    EXPECT_EQ(floorCount, 6u);
    EXPECT_EQ(triangles, allTriangles);
    std::size_t nodes = 0, edges = 0;
    world.DBG_PFInfo(nodes, edges);
    EXPECT_EQ(nodes, allNodes);
    EXPECT_EQ(world.DBG_MemInfo(), 44 * nodes + 24 * edges);
}

/// Whether p lies in the dungeon's wall block (x -200..200, y 800..1000).
bool InCryptWall(const Point3D<float>& p)
{
    return p.x > -200 && p.x < 200 && p.y > 800 && p.y < 1000;
}

TEST_F(LevelNavigationTest, AMonsterWalksAPathAroundTheWallToTheHero)
{
    ASSERT_TRUE(StartToFirstMenu());
    ASSERT_TRUE(StartLevel("dungeon_crypt.mlx"));
    PFWorld& world = Singleton<PFWorld>::s_inst;
    const PFRoom& room = *world.GetRooms().at(0);
    EXPECT_EQ(room.m_name, "crypt_floors");
    const auto& floors = room.m_floors;
    ASSERT_EQ(floors.size(), 6u);
    EXPECT_EQ(floors[1]->m_type, PFFloor::TYPE_WATER);
    EXPECT_EQ(floors[3]->m_type, PFFloor::TYPE_WALL);
    EXPECT_EQ(floors[0]->m_linked, (std::set<PFFloor*>{floors[1].get(), floors[2].get()}));
    EXPECT_EQ(floors[2]->m_linked, (std::set<PFFloor*>{floors[0].get(), floors[4].get()}));
    EXPECT_EQ(floors[4]->m_linked, (std::set<PFFloor*>{floors[2].get(), floors[5].get()}));
    float height = -1;
    EXPECT_TRUE(world.GetFloorHeightAt({0, 900, 50}, &height, nullptr, nullptr, nullptr, true));
    EXPECT_EQ(height, 0.0f);
    EXPECT_FALSE(world.GetFloorHeightAt({0, 900, 50}, &height, nullptr, nullptr, nullptr, false))
        << "the wall is no floor to walk on";

    // The skeleton king in the throne room, not yet seen by the camera that follows the hero at
    // the entry, is moved as a game object's update moves it: each frame it asks for a path to
    // the hero's feet (kept while the hero stays), takes the point to head for, keeps the step
    // on the floor and has its position validated, 40 units a frame.
    Character* hero = LocalPlayerCharacter(App().m_playerManager, true);
    auto* monster = static_cast<Character*>(
        App().m_objectManager->GetObjectByName("skeleton_king", -1, false).GetObject());
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(monster, nullptr);
    PFObject& agent = monster->m_pfObject;
    agent.m_pathLengthLimit = 1000;
    const float reach = 2 * agent.m_size;
    std::printf("hero at (%.0f, %.0f); monster %.0f wide\n", hero->GetPosition().x,
                hero->GetPosition().y, agent.m_size);
    bool passedTheWall = false;
    Point3D<float> target = agent.m_position;
    int frame = 0;
    for (; frame < 200 && (hero->GetPosition() - agent.m_position).length() > reach; ++frame)
    {
        monster->PathTo(hero->GetPosition());
        ASSERT_TRUE(agent.HasPath() || frame > 0) << "a path on the loaded floors";
        if (agent.HasPath())
        {
            (void)world.MovePath(agent, target);
        }
        Point3D<float> step = target - agent.m_position;
        step.z = 0;
        step = step * (std::min(40.0f, step.length()) / step.length());
        (void)world.ValidateDirection(step, agent);
        Point3D<float> at = agent.m_position + step;
        (void)world.ValidatePosition(at, &agent);
        monster->SetPosition(at, true);
        Frame();
        EXPECT_FALSE(InCryptWall(at)) << "frame " << frame << ": " << at.x << "," << at.y;
        passedTheWall = passedTheWall || at.y < 800;
        if (frame % 5 == 0)
        {
            std::printf("frame %3d: monster at (%.0f, %.0f)\n", frame, at.x, at.y);
        }
    }
    std::printf("frame %3d: monster at (%.0f, %.0f), by the hero\n", frame, agent.m_position.x,
                agent.m_position.y);
    EXPECT_TRUE(passedTheWall);
    EXPECT_LE((hero->GetPosition() - agent.m_position).length(), reach);
}

TEST_F(LevelNavigationTest, ScreenPixelsTranslateToTheFloorsTheCameraShowsOnceTheLevelIsLoaded)
{
    // Loaded, not yet drawn: the camera has only been placed by the loader's camera step.
    ASSERT_TRUE(StartToFirstMenu());
    ASSERT_TRUE(StartLevel("dungeon_crypt.mlx"));
    ferrix::scene::CSceneManager* scene = App().m_device->getSceneManager();
    ferrix::scene::ICameraSceneNode* camera = scene->getActiveCamera();
    ASSERT_NE(camera, nullptr);
    ASSERT_EQ(camera, CameraBase::s_activeCamera->GetCameraNode());
    ASSERT_NE(camera->getTargetNode(), nullptr);
    const Point3D<float> lookAt(camera->getTargetNode()->getAbsolutePosition());
    const Point3D<float> eye(camera->getAbsolutePosition());
    std::printf("camera at (%.0f, %.0f, %.0f) looks at (%.0f, %.0f, %.0f)\n", eye.x, eye.y, eye.z,
                lookAt.x, lookAt.y, lookAt.z);
    PFWorld& world = Singleton<PFWorld>::s_inst;
    float floorHeight = -1;
    ASSERT_TRUE(world.GetFloorHeightAt(lookAt, &floorHeight, nullptr, nullptr, nullptr, false));
    ASSERT_NEAR(floorHeight, lookAt.z, 1.0f) << "the camera looks at a point on the floor";

    // The centre pixel's ray reaches the floor under the look-at point, through the navigation
    // world and through the camera's own ground plane.
    const auto size = App().m_device->getVideoDriver()->getCurrentRenderTarget()->getSize();
    const Point2D<float> centre(size.width / 2.0f, size.height / 2.0f);
    Point3D<float> hit;
    ASSERT_TRUE(world.TranslateScreenToWorld(centre, hit));
    EXPECT_LT((hit - lookAt).length(), 3.0f) << hit.x << "," << hit.y << "," << hit.z;
    Point3D<float> ground(-1, -1, -1);
    CameraBase::GetWorldCoord(Point2D<float>(0.0f, 0.0f), ground, lookAt.z);
    EXPECT_LT((ground - lookAt).length(), 3.0f) << ground.x << "," << ground.y;

    // Across the screen, every pixel that translates lands on walkable floor and shows at that
    // pixel again; pixels past the floors translate to nothing.
    int hits = 0, misses = 0;
    for (const float fx : {0.05f, 0.3f, 0.5f, 0.7f, 0.95f})
    {
        for (const float fy : {0.02f, 0.25f, 0.5f, 0.75f, 0.98f})
        {
            const Point2D<float> pixel(fx * size.width, fy * size.height);
            if (!world.TranslateScreenToWorld(pixel, hit))
            {
                ++misses;
                continue;
            }
            ++hits;
            float height = -1;
            EXPECT_TRUE(world.GetFloorHeightAt(hit, &height, nullptr, nullptr, nullptr, false));
            EXPECT_NEAR(height, hit.z, 1.0f);
            const ferrix::core::position2di back =
                scene->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(
                    hit.toVector(), nullptr);
            EXPECT_NEAR(back.x, static_cast<int>(pixel.x), 2) << fx << "," << fy;
            EXPECT_NEAR(back.y, static_cast<int>(pixel.y), 2) << fx << "," << fy;
        }
    }
    std::printf("%d of 25 pixels on the floors\n", hits);
    EXPECT_GT(hits, 5);
    EXPECT_GT(misses, 0);
}

}  // namespace
