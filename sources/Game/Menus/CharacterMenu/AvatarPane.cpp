#include "Game/Menus/CharacterMenu/AvatarPane.h"

#include "Core/Application/Application.h"
#include "Core/Verizude/Nodes/RootSceneNode.h"
#include "Core/Verizude/SceneManager.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuScene.h"
#include "Game/Menus/QuireUtils.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/ObjectsSub/Anchors/AnchorBase.h"
#include "Utils/Assert.h"
#include "Utils/Singleton.h"

#include "ferrix/os/Printer.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/video/IRenderTarget.h"
#include "ferrix/video/IVideoDriver.h"
#include "folio/Folio.h"

#include <cmath>

namespace
{

constexpr float FULL_TURN_RAD = 6.28318531f;
const ferrix::core::vector3df CAMERA_POSITION(0.0f, -800.0f, 200.0f);
const ferrix::core::vector3df CAMERA_TARGET(0.0f, 0.0f, 200.0f);

ferrix::scene::ISceneNode* HeroNode(const Character* hero)
{
    const VisualObject* visual = hero != nullptr ? hero->GetVisualObject() : nullptr;
    return visual != nullptr ? visual->GetSceneNode() : nullptr;
}

/// An angle in radians made positive.
float Positive(float angle)
{
    return angle < 0.0f ? angle + FULL_TURN_RAD : angle;
}

/// Turns node to face the pane: its turns about x and y are kept, the one about z replaced.
void TurnForPane(ferrix::scene::ISceneNode& node)
{
    const ferrix::core::matrix4 rotation = node.getRotation().getMatrix();
    const float* m = rotation.pointer();
    const float aboutX = Positive(std::atan2(m[6], m[10]));
    const float aboutY = Positive(-std::asin(std::fmax(-1.0f, std::fmin(1.0f, m[2]))));
    node.setRotation(ferrix::core::quaternion(aboutX, aboutY, AvatarPane::TURN_RAD));
    node.updateAbsolutePosition(true);
}

/// The hero back where the game has it, followed by the level camera again.
void PutBack(Character& hero)
{
    hero.SetPosition(hero.GetPosition(), true);
    if (AnchorBase* anchor = hero.GetCameraAnchorObject())
    {
        anchor->Reset();
        anchor->Update();
    }
    MenuScene::ReturnLevelCamera();
    if (VisualObject* visual = hero.GetVisualObject())
    {
        visual->SyncRotation();
    }
}

}  // namespace

AvatarPane::CameraPtr AvatarPane::CreateCamera()
{
    SceneManager* scene = MenuScene::Scene();
    Character* hero = MenuScene::LocalHero();
    ferrix::scene::ISceneNode* node = HeroNode(hero);
    if (scene == nullptr || node == nullptr)
    {
        ferrix::os::Printer::logf(ferrix::ELL_WARNING, "avatar pane: no hero to show");
        return nullptr;
    }
    CameraPtr camera(scene->addCameraSceneNode(node, CAMERA_POSITION, CAMERA_TARGET, -1, true));
    ASSERT(camera != nullptr);
    if (camera == nullptr)
    {
        return nullptr;
    }
    camera->setUpVector(ferrix::core::vector3df(0.0f, 0.0f, 1.0f));
    camera->setAspectRatio(ASPECT_RATIO);
    camera->setFOV(FIELD_OF_VIEW_RAD);
    camera->setNearValue(NEAR_PLANE);
    camera->setFarValue(FAR_PLANE);
    if (!hero->IsDead())
    {
        hero->GetStateMachine().SM_SetIdleState(false);
    }
    return camera;
}

void AvatarPane::DestroyCamera(CameraPtr& camera, ferrix::scene::ICameraSceneNode* restore)
{
    if (camera == nullptr)
    {
        return;
    }
    SceneManager* scene = MenuScene::Scene();
    if (scene != nullptr && scene->getActiveCamera() == camera.get())
    {
        scene->setActiveCamera(restore);
    }
    camera->remove();
    camera = nullptr;
    if (scene != nullptr && restore != nullptr)
    {
        scene->setActiveCamera(restore);
    }
}

bool AvatarPane::RegisterCallback(MenuBase& menu, void (*draw)(const quire::render_state&, void*))
{
    Folio* movie = menu.GetMovie();
    quire::character* clip =
        movie != nullptr ? movie->Find(CLIP, menu.GetCurrentMenuContext()) : nullptr;
    return clip != nullptr && movie->RegisterDisplayCallback(clip, draw, &menu);
}

void AvatarPane::Draw(MenuBase& menu, ferrix::scene::ICameraSceneNode* camera)
{
    Folio* movie = menu.GetMovie();
    SceneManager* scene = MenuScene::Scene();
    ferrix::video::IVideoDriver* driver = MenuScene::Driver();
    ferrix::video::IRenderTarget* target =
        driver != nullptr ? driver->getCurrentRenderTarget().get() : nullptr;
    ASSERT(target != nullptr);
    if (movie == nullptr || scene == nullptr || target == nullptr || camera == nullptr)
    {
        return;
    }
    quire::rect rect;
    (void)QuireUtils::GetAbsoluteBoundingRect(movie->Find(CLIP, menu.GetCurrentMenuContext()),
                                              rect);
    const ferrix::core::rect<ferrix::core::s32> pane = MenuScene::ToScreen(rect, movie);
    const ferrix::core::rect<ferrix::core::s32> saved = target->getViewport();
    target->setViewport(pane);
    if (pane.getHeight() > 0)
    {
        camera->setAspectRatio(static_cast<float>(pane.getWidth()) /
                               static_cast<float>(pane.getHeight()));
    }
    scene->setActiveCamera(camera);
    Character* hero = MenuScene::LocalHero();
    ferrix::scene::ISceneNode* node = HeroNode(hero);
    if (node == nullptr)
    {
        target->setViewport(saved);
        return;
    }
    hero->GetAnimator().Update();
    scene->update(static_cast<float>(Singleton<Application>::s_inst.GetDt()), false);
    if (auto* root = dynamic_cast<RootSceneNode*>(node))
    {
        root->PlainOnAnimate(static_cast<ferrix::core::u32>(scene->getSceneTime()));
    }
    node->setPosition(ferrix::core::vector3df(0.0f, 0.0f, 0.0f));
    TurnForPane(*node);
    // The 3D view is drawn by now: its depths would hide the hero.
    driver->clearBuffers(ferrix::video::ECB_DEPTH);
    scene->setCullingEnabled(false);
    if (scene->getActiveCamera() != nullptr)
    {
        MenuScene::DrawSubtree(*scene, node);
    }
    scene->setCullingEnabled(true);
    target->setViewport(saved);
    PutBack(*hero);
}
