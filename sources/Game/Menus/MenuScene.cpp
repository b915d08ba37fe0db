#include "Game/Menus/MenuScene.h"

#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/Verizude/SceneManager.h"
#include "Data/PyData/PyDataTable.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Cameras/CameraLevel.h"
#include "Game/Level/Level.h"
#include "Game/Menus/QuireUtils.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Zones/RoomZone.h"
#include "Utils/Singleton.h"

#include "ferrix/IDevice.h"
#include "ferrix/os/Printer.h"
#include "quire/value_types.h"

namespace MenuScene
{

namespace
{

constexpr float MAP_FIELD_OF_VIEW_RAD = 0.42963f;
/// A zero near plane leaves the depth buffer without precision: the map cameras keep a small
/// one.
constexpr float MAP_NEAR_PLANE = 10.0f;
constexpr float MAP_FAR_PLANE = 100000.0f;

}  // namespace

SceneManager* Scene()
{
    ferrix::IDevice* device = Singleton<Application>::s_inst.m_device.get();
    return device != nullptr ? dynamic_cast<SceneManager*>(device->getSceneManager()) : nullptr;
}

ferrix::video::IVideoDriver* Driver()
{
    ferrix::IDevice* device = Singleton<Application>::s_inst.m_device.get();
    return device != nullptr ? device->getVideoDriver() : nullptr;
}

Character* LocalHero()
{
    return LocalPlayerCharacter(Singleton<Application>::s_inst.m_playerManager, true);
}

ferrix::core::rect<ferrix::core::s32> ToScreen(const quire::rect& rect, Folio* movie)
{
    const float sx = QuireUtils::GetInvPixelScaleX(movie);
    const float sy = QuireUtils::GetInvPixelScaleY(movie);
    return ferrix::core::rect<ferrix::core::s32>(static_cast<ferrix::core::s32>(rect.m_x_min / sx),
                                                 static_cast<ferrix::core::s32>(rect.m_y_min / sy),
                                                 static_cast<ferrix::core::s32>(rect.m_x_max / sx),
                                                 static_cast<ferrix::core::s32>(rect.m_y_max / sy));
}

ferrix::scene::ISceneNode* MapNode()
{
    SceneManager* scene = Scene();
    return scene != nullptr ? scene->GetMapNode() : nullptr;
}

void SplitRooms(std::vector<RoomZone*>& visited, std::vector<RoomZone*>* unvisited)
{
    visited.clear();
    if (unvisited != nullptr)
    {
        unvisited->clear();
    }
    const ObjectManager* objects = ObjectManager::GetInstance();
    if (objects == nullptr)
    {
        return;
    }
    for (ObjectBase* object : objects->GetRoomZones())
    {
        auto* room = dynamic_cast<RoomZone*>(object);
        if (room != nullptr && room->HasBeenVisited())
        {
            visited.push_back(room);
        }
        else if (room != nullptr && unvisited != nullptr)
        {
            unvisited->push_back(room);
        }
    }
}

void ShowFloorsInRooms(ferrix::scene::ISceneNode& mapNode, const std::vector<RoomZone*>& rooms,
                       ferrix::core::aabbox3df* shown)
{
    for (ferrix::scene::ISceneNode& floor : mapNode.getChildren())
    {
        // A floor's place is the middle of its mesh: floors authored at the origin carry their
        // place in their vertices.
        const ferrix::core::aabbox3df box = floor.getTransformedBoundingBox();
        const Point3D<float> at(box.getCenter());
        bool inside = false;
        for (const RoomZone* room : rooms)
        {
            inside = inside || room->HasInside(at);
        }
        floor.setVisible(inside);
        if (inside && shown != nullptr)
        {
            shown->addInternalBox(box);
        }
    }
}

std::unique_ptr<CameraLevel> CreateMapCamera()
{
    const std::int32_t row = Arrays::GetMemberIDByString<Arrays::CamAnimSetTable>("MiniMap");
    const Structs::CamAnimSet* set = Arrays::RowAt<Arrays::CamAnimSetTable>(row);
    const Structs::ColladaFile* file =
        set != nullptr ? Arrays::RowAt<Arrays::AnimDict>(set->Idle) : nullptr;
    if (file == nullptr || file->Name == nullptr)
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                  "map camera: no \"MiniMap\" camera set in the design data");
        return nullptr;
    }
    auto camera = std::make_unique<CameraLevel>();
    camera->Load(file->Name, row, "PlayerCamera_Default");
    camera->m_mapCamera = true;
    camera->SetData(MAP_FIELD_OF_VIEW_RAD, 1.0f, MAP_NEAR_PLANE, MAP_FAR_PLANE, false);
    camera->m_zoom = 0.0f;
    camera->m_zoomLimit = 1.0f;
    camera->PlayAnim(camera->GetIdleAnim(), 0, false);
    return camera;
}

void DrawSubtree(SceneManager& scene, ferrix::scene::ISceneNode* node)
{
    scene.ForceRegister();
    scene.drawAll(node);
    scene.ForceRegister();
}

void ReturnLevelCamera()
{
    const Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    Character* hero = LocalHero();
    if (level == nullptr || level->m_camera == nullptr || hero == nullptr)
    {
        return;
    }
    CameraLevel& camera = *level->m_camera;
    camera.SetTarget(hero, 0);
    camera.SetActive();
    // A menu camera may have been made the scene's camera behind the game camera's back.
    if (SceneManager* scene = Scene())
    {
        scene->setActiveCamera(camera.GetCameraNode());
    }
    camera.Update();
}

}  // namespace MenuScene
