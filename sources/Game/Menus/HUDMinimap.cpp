#include "Game/Menus/HUDMinimap.h"

#include "Core/Application/Application.h"
#include "Core/Console/Console.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/Verizude/SceneManager.h"
#include "Data/PyData/PyDataTable.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Cameras/CameraLevel.h"
#include "Game/Level/Level.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Menus/MenuScene.h"
#include "Game/Menus/QuireUtils.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Zones/RoomZone.h"
#include "Utils/Point2D.h"
#include "Utils/Singleton.h"

#include "ferrix/IDevice.h"
#include "ferrix/os/Printer.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/video/IRenderTarget.h"
#include "ferrix/video/IVideoDriver.h"
#include "folio/Folio.h"

#include <cstdio>

namespace
{

using MenuScene::Driver;
using MenuScene::LocalHero;
using MenuScene::MapNode;
using MenuScene::Scene;
using MenuScene::ToScreen;

/// The frame of each icon group, in the order of the numbered icon clips after the players:
/// twelve enemies, twelve objectives, eight of object group A, eight of object group B.
constexpr int PLAYER_ICON_FRAME = 3;
struct IconGroup
{
    int count;
    int frame;
};
constexpr IconGroup OTHER_GROUPS[] = {{12, 4}, {12, 0}, {8, 1}, {8, 2}};
constexpr float TWIPS_PER_PIXEL = 20.0f;

/// The running level once it has finished loading, else null.
Level* LoadedLevel()
{
    Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    return level != nullptr && level->m_loadStep == Level::LOAD_STEP_DONE ? level : nullptr;
}

void SetIconVisible(quire::character* icon, bool visible)
{
    if (icon != nullptr)
    {
        icon->set_visible(visible);
    }
}

}  // namespace

HUDMinimap& HUDMinimap::GetInstance()
{
    static HUDMinimap instance;
    return instance;
}

HUDMinimap::HUDMinimap() : MenuBase(NAME) {}

HUDMinimap::~HUDMinimap() = default;

void HUDMinimap::InitAll()
{
    if (MenuManager* menus = MenuManager::GetInstance())
    {
        menus->RegisterMenu(this);
    }
    for (CachedCharacter& icon : m_playerIcons)
    {
        icon.Clear();
    }
    for (CachedCharacter& icon : m_otherIcons)
    {
        icon.Clear();
    }
}

void HUDMinimap::Flush()
{
    m_shown = false;
    m_mapCam.reset();
    m_visitedRooms.clear();
}

void HUDMinimap::RegisterDisplayCallback()
{
    if (Folio* movie = GetMovie())
    {
        (void)movie->RegisterDisplayCallback(movie->Find("RenderMap", GetCurrentMenuContext()),
                                             &HUDMinimap::RenderMap, this);
    }
}

void HUDMinimap::CreateMapCamera()
{
    if (m_mapCam == nullptr)
    {
        m_mapCam = MenuScene::CreateMapCamera();
    }
}

void HUDMinimap::EnableMapCamera()
{
    if (m_mapCam != nullptr)
    {
        m_mapCam->SetActive();
    }
}

void HUDMinimap::EnableGameCamera()
{
    const Application& app = Singleton<Application>::s_inst;
    const Level* level = app.GetCurrentLevel();
    if (level != nullptr && level->m_camera != nullptr)
    {
        level->m_camera->SetActive();
    }
    // The console's free-flying camera keeps the view while it flies.
    ferrix::scene::ICameraSceneNode* free =
        app.m_console != nullptr ? app.m_console->GetFreeCamera() : nullptr;
    SceneManager* scene = Scene();
    if (free != nullptr && scene != nullptr)
    {
        scene->setActiveCamera(free);
    }
}

void HUDMinimap::FollowHero()
{
    if (m_mapCam != nullptr)
    {
        m_mapCam->SetTarget(LocalHero(), 0);
        m_mapCam->Update();
        // The view the icons are projected with is the camera's new one, not last frame's.
        if (ferrix::scene::ISceneNode* pivot = m_mapCam->GetPivot())
        {
            pivot->updateAbsolutePosition(true);
        }
    }
}

void HUDMinimap::ResetTranslation()
{
    m_mapCam->m_mapOffset = Point3D<float>();
    FollowHero();
}

void HUDMinimap::HideAllIcons()
{
    for (const CachedCharacter& icon : m_playerIcons)
    {
        SetIconVisible(icon.GetChar(), false);
    }
    for (const CachedCharacter& icon : m_otherIcons)
    {
        SetIconVisible(icon.GetChar(), false);
    }
}

void HUDMinimap::SetIconFrames()
{
    Folio* movie = GetMovie();
    int number = FIRST_ICON_NUMBER;
    const auto find = [&](CachedCharacter& icon, int frame)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "MapIconsStatic%d", number++);
        icon.RefreshCache(movie != nullptr ? movie->Find(name) : nullptr, movie, nullptr);
        if (movie != nullptr)
        {
            movie->GotoFrame(icon.GetChar(), frame, false);
        }
    };
    for (CachedCharacter& icon : m_playerIcons)
    {
        find(icon, PLAYER_ICON_FRAME);
    }
    int next = 0;
    for (const IconGroup& group : OTHER_GROUPS)
    {
        for (int i = 0; i < group.count; ++i)
        {
            find(m_otherIcons[next++], group.frame);
        }
    }
}

void HUDMinimap::SetRoomVisibility(ferrix::scene::ISceneNode* mapNode)
{
    if (mapNode == nullptr)
    {
        return;
    }
    MenuScene::SplitRooms(m_visitedRooms, nullptr);
    MenuScene::ShowFloorsInRooms(*mapNode, m_visitedRooms, nullptr);
}

void HUDMinimap::Show()
{
    RegisterDisplayCallback();
    m_mapClip.RefreshCache("RenderMap", GetMovie(), GetCurrentMenuContext());
    const PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
    m_playerCount = players != nullptr ? players->GetNumPlayers() : 0;
    HideAllIcons();
    CreateMapCamera();
    FollowHero();
    MenuBase::Show();
    ferrix::scene::ISceneNode* map = MapNode();
    if (map == nullptr || m_mapCam == nullptr)
    {
        return;
    }
    map->setVisible(false);
    m_shown = true;
    SetRoomVisibility(map);
    SetIconFrames();
    ResetTranslation();
}

void HUDMinimap::Hide()
{
    EnableGameCamera();
    HideAllIcons();
    m_shown = false;
    if (ferrix::scene::ISceneNode* map = MapNode())
    {
        map->setVisible(false);
    }
}

void HUDMinimap::UpdateIconPositions(const quire::rect& rect)
{
    SceneManager* scene = Scene();
    Folio* movie = GetMovie();
    PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
    if (scene == nullptr || scene->getActiveCamera() == nullptr || movie == nullptr ||
        players == nullptr)
    {
        return;
    }
    const float cx = (rect.m_x_min + rect.m_x_max) * 0.5f;
    const float cy = (rect.m_y_min + rect.m_y_max) * 0.5f;
    const float w = rect.m_x_max - rect.m_x_min;
    const float h = rect.m_y_max - rect.m_y_min;
    for (int i = 0; i < m_playerCount && i < PLAYER_ICONS; ++i)
    {
        const PlayerInfo* player = &players->GetPlayer(i, true);
        quire::character* icon = m_playerIcons[i].GetChar();
        if (player == nullptr || player->m_character == nullptr || icon == nullptr)
        {
            continue;
        }
        m_playerPositions[i] = player->m_character->GetPosition();
        Point2D<float> ndc;
        CameraBase::GetScreenCoord(m_playerPositions[i], ndc);
        movie->SetPosition(icon, static_cast<float>(static_cast<int>(cx + w * ndc.x * 0.5f)),
                           static_cast<float>(static_cast<int>(cy - ndc.y * h * 0.5f)));
        icon->set_visible(true);
    }
}

void HUDMinimap::Update()
{
    MenuBase::Update();
    if (LoadedLevel() == nullptr || m_mapCam == nullptr || !m_shown)
    {
        return;
    }
    const PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
    m_playerCount = players != nullptr ? players->GetNumPlayers() : 0;
    HideAllIcons();
    ferrix::scene::ISceneNode* map = MapNode();
    if (map != nullptr)
    {
        map->setVisible(false);
    }
    EnableMapCamera();
    // The icons share the map clip's parent: they are placed over its rectangle in that space.
    quire::rect rect;
    if (quire::character* clip = m_mapClip.GetChar())
    {
        clip->get_bound(&rect);
        rect = quire::rect{rect.m_x_min / TWIPS_PER_PIXEL, rect.m_x_max / TWIPS_PER_PIXEL,
                           rect.m_y_min / TWIPS_PER_PIXEL, rect.m_y_max / TWIPS_PER_PIXEL};
    }
    FollowHero();
    if (map != nullptr)
    {
        MenuScene::DrawSubtree(*Scene(), map);
    }
    UpdateIconPositions(rect);
    EnableGameCamera();
}

void HUDMinimap::RenderMap(const quire::render_state&, void* user)
{
    auto* self = static_cast<HUDMinimap*>(user);
    if (LoadedLevel() == nullptr || self == nullptr || self->m_mapCam == nullptr ||
        !self->m_shown || self->m_mapCam->IsPlaying())
    {
        return;
    }
    SceneManager* scene = Scene();
    ferrix::video::IVideoDriver* driver = Driver();
    ferrix::video::IRenderTarget* target =
        driver != nullptr ? driver->getCurrentRenderTarget().get() : nullptr;
    ferrix::scene::ISceneNode* map = MapNode();
    if (scene == nullptr || target == nullptr || map == nullptr)
    {
        return;
    }
    map->setVisible(true);
    self->EnableMapCamera();
    quire::rect rect;
    (void)QuireUtils::GetAbsoluteBoundingRect(self->m_mapClip.GetChar(), rect);
    const ferrix::core::rect<ferrix::core::s32> saved = target->getViewport();
    target->setViewport(ToScreen(rect, self->GetMovie()));
    // The 3D view is drawn by now: its depths would hide the floors seen from high above.
    driver->clearBuffers(ferrix::video::ECB_DEPTH);
    scene->setCullingEnabled(false);
    self->SetRoomVisibility(map);
    if (scene->getActiveCamera() != nullptr)
    {
        MenuScene::DrawSubtree(*scene, map);
    }
    scene->setCullingEnabled(true);
    target->setViewport(saved);
    EnableGameCamera();
    map->setVisible(false);
}
