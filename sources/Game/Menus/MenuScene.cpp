#include "Game/Menus/MenuScene.h"

#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/Verizude/SceneManager.h"
#include "Game/Cameras/CameraLevel.h"
#include "Game/Level/Level.h"
#include "Game/Menus/QuireUtils.h"
#include "Game/Objects/Characters/Character.h"
#include "Modules/PathFinding/PFFloor.h"
#include "Modules/PathFinding/PFRoom.h"
#include "Modules/PathFinding/PFWorld.h"
#include "Utils/Singleton.h"

#include "ferrix/IDevice.h"
#include "ferrix/scene/IMeshSceneNode.h"
#include "quire/value_types.h"

namespace MenuScene
{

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

ferrix::scene::ISceneNode* MapNode(SceneManager& scene)
{
    ferrix::scene::ISceneNode* map = scene.GetMapNode();
    if (map != nullptr && !map->getChildren().empty())
    {
        return map;
    }
    for (const std::unique_ptr<PFRoom>& room : Singleton<PFWorld>::s_inst.GetRooms())
    {
        for (const std::unique_ptr<PFFloor>& floor : room->m_floors)
        {
            auto* source = dynamic_cast<ferrix::scene::IMeshSceneNode*>(floor->m_node.get());
            if (source == nullptr || floor->IsSolidOrVoid())
            {
                continue;
            }
            const ferrix::core::matrix4& place = source->getAbsoluteTransformation();
            ferrix::scene::IMeshSceneNode* copy =
                scene.addMeshSceneNode(source->getMesh(), nullptr, -1, place.getTranslation(),
                                       ferrix::core::quaternion(place), place.getScale());
            if (copy != nullptr)
            {
                copy->updateAbsolutePosition(false);
                scene.AddNodeToMap(copy);
            }
        }
    }
    return scene.GetMapNode();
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
