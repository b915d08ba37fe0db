// The map sheet. Show gathers what the sheet draws: the floors of the visited rooms (which also
// give the pannable bounds) and one icon clip per marked thing; RenderMap then draws the floors
// with the sheet's camera and moves each icon over the projection of its world position.
#include "Game/Menus/CharacterMenu/MenuCharMenu_Map.h"

#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/Verizude/SceneManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Data/Text/StringManager.h"
#include "Game/Cameras/CameraLevel.h"
#include "Game/Cameras/ZoomHandler.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Level/Level.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Menus/MenuScene.h"
#include "Game/Menus/QuireUtils.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Zones/RoomZone.h"
#include "Game/Quests/Objective.h"
#include "Game/Quests/ObjectiveList.h"
#include "Game/Quests/Quest.h"
#include "Modules/PathFinding/PFWorld.h"
#include "Utils/Assert.h"
#include "Utils/Point2D.h"
#include "Utils/Singleton.h"

#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/video/IRenderTarget.h"
#include "ferrix/video/IVideoDriver.h"
#include "folio/Folio.h"
#include "quire/character.h"
#include "quire/sprite_instance.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <iterator>

namespace
{

constexpr float DEGREES_TO_RADIANS = 0.017453292f;
/// Icons at this scale or below are not shown.
constexpr float HIDDEN_SCALE = 0.1f;
/// The frame of the room exit arrows.
constexpr int EXIT_FRAME = 13;

/// The turn of each icon type's clip, degrees.
float IconRotationDegrees(int type)
{
    switch (type)
    {
        case MenuCharMenu_Map::ICON_EXIT_NORTH:
            return 135.0f;
        case MenuCharMenu_Map::ICON_EXIT_SOUTH:
            return -45.0f;
        case MenuCharMenu_Map::ICON_EXIT_EAST:
            return 225.0f;
        case MenuCharMenu_Map::ICON_EXIT_WEST:
            return 45.0f;
        default:
            return 0.0f;
    }
}

bool IsAlwaysRendered(int type)
{
    return std::find(std::begin(MenuCharMenu_Map::m_AlwaysRendered),
                     std::end(MenuCharMenu_Map::m_AlwaysRendered),
                     type) != std::end(MenuCharMenu_Map::m_AlwaysRendered);
}

bool ValidType(int type)
{
    ASSERT(type >= 0 && type < MenuCharMenu_Map::ICON_COUNT && "iconType < ICON_COUNT");
    return type >= 0 && type < MenuCharMenu_Map::ICON_COUNT;
}

void SetZoomHandlerCamera(CameraLevel* camera)
{
    if (ZoomHandler* zoom = Singleton<Application>::s_inst.m_zoomHandler)
    {
        zoom->setCamera(camera);
    }
}

}  // namespace

// ---- Sheet ----

MenuCharMenu_Map::MenuCharMenu_Map() : MenuBase(NAME) {}

MenuCharMenu_Map::~MenuCharMenu_Map() = default;

MenuCharMenu_Map* MenuCharMenu_Map::GetInstance()
{
    static MenuCharMenu_Map sheet;
    return SetUpOnce(sheet, &MenuCharMenu_Map::Init);
}

void MenuCharMenu_Map::Init()
{
    RegisterWithManager();
    Folio* movie = GetMovie();
    quire::character* context = GetCurrentMenuContext();
    m_iconTemplate = movie != nullptr ? movie->Find("MapIconsDummy", context) : nullptr;
    m_mapName = movie != nullptr ? movie->Find("MapName", context) : nullptr;
    m_renderClip = movie != nullptr ? movie->Find("RenderMap", context) : nullptr;
}

void MenuCharMenu_Map::Show()
{
    Folio* movie = GetMovie();
    if (movie != nullptr && m_renderClip != nullptr)
    {
        (void)movie->RegisterDisplayCallback(m_renderClip.get(), &RenderMap, this);
    }
    MenuBase::Show();
    ferrix::scene::ISceneNode* map = MenuScene::MapNode();
    if (map == nullptr)
    {
        return;
    }
    map->setVisible(true);
    if (MenuScene::LocalHero() == nullptr)
    {
        return;
    }
    MenuScene::SplitRooms(m_visitedRooms, &m_unvisitedRooms);
    FindBounds(*map);
    ClearAllIcons();
    ShowPlayersIcons();
    ShowNpcIcons();
    ShowMapExitsIcons();
    ShowRoomExitsIcons();
    ShowObjectivesIcons();
    const Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    StringManager* strings = Singleton<Application>::s_inst.m_stringManager;
    if (level != nullptr && movie != nullptr && m_mapName != nullptr && strings != nullptr)
    {
        const Structs::LevelDeclaration* row =
            Arrays::RowAt<Arrays::LevelList>(level->m_levelIndex >= 0 ? level->m_levelIndex : 0);
        const char* name = row != nullptr ? strings->getString(row->LevelName) : nullptr;
        movie->SetText(m_mapName.get(), name != nullptr ? name : "", false);
    }
    CreateMapCamera();
}

void MenuCharMenu_Map::Hide()
{
    MenuScene::ReturnLevelCamera();
    const Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    SetZoomHandlerCamera(level != nullptr ? level->m_camera.get() : nullptr);
    DestroyMapCamera();
    MenuBase::Hide();
    if (ferrix::scene::ISceneNode* map = MenuScene::MapNode())
    {
        map->setVisible(false);
    }
}

void MenuCharMenu_Map::Flush()
{
    m_mapCam.reset();
    m_visitedRooms.clear();
    m_unvisitedRooms.clear();
}

void MenuCharMenu_Map::WidenRange(float& minimum, float& maximum)
{
    if (maximum < minimum)
    {
        minimum = 0.0f;
        maximum = 0.0f;
    }
    const float length = maximum - minimum;
    minimum -= length;
    maximum += length;
}

void MenuCharMenu_Map::FindBounds(ferrix::scene::ISceneNode& mapNode)
{
    ferrix::core::aabbox3df shown(FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX);
    MenuScene::ShowFloorsInRooms(mapNode, m_visitedRooms, &shown);
    m_boundsMin = Point3D<float>(shown.minEdge.x, shown.minEdge.y, 0.0f);
    m_boundsMax = Point3D<float>(shown.maxEdge.x, shown.maxEdge.y, 0.0f);
    WidenRange(m_boundsMin.x, m_boundsMax.x);
    WidenRange(m_boundsMin.y, m_boundsMax.y);
}

bool MenuCharMenu_Map::IsPointInsideRenderZone(int x, int y) const
{
    quire::rect rect;
    if (!QuireUtils::GetAbsoluteBoundingRect(m_renderClip.get(), rect))
    {
        return false;
    }
    return rect.m_x_min <= x && x <= rect.m_x_max && rect.m_y_min <= y && y <= rect.m_y_max;
}

void MenuCharMenu_Map::ResetZoom()
{
    if (ZoomHandler* zoom = Singleton<Application>::s_inst.m_zoomHandler)
    {
        zoom->ResetZoom();
    }
}

// ---- Icons ----

void MenuCharMenu_Map::ClearIconType(int type)
{
    if (!ValidType(type))
    {
        return;
    }
    for (const Icon& icon : m_icons[static_cast<std::size_t>(type)])
    {
        quire::character* clip = icon.clip.get();
        if (clip != nullptr && clip->get_parent() != nullptr)
        {
            clip->get_parent()->remove_display_object(clip);
        }
    }
    m_icons[static_cast<std::size_t>(type)].clear();
}

void MenuCharMenu_Map::ClearAllIcons()
{
    for (int type = 0; type < ICON_COUNT; ++type)
    {
        ClearIconType(type);
    }
}

void MenuCharMenu_Map::DuplicateIcon(int type, const Point3D<float>& position)
{
    quire::character* dummy = m_iconTemplate.get();
    auto* parent =
        dummy != nullptr ? quire::cast_to<quire::sprite_instance>(dummy->get_parent()) : nullptr;
    if (!ValidType(type) || parent == nullptr)
    {
        return;
    }
    char name[32];
    std::snprintf(name, sizeof(name), "MapIcon_%d", s_iconCounter++);
    quire::character* clone =
        dummy->clone_display_object(quire::qu_string(name), parent->get_highest_depth());
    if (clone == nullptr)
    {
        return;
    }
    (void)clone->goto_frame(type >= ICON_EXIT_NORTH ? EXIT_FRAME : type);
    m_icons[static_cast<std::size_t>(type)].push_back({clone, position});
}

const RoomZone* MenuCharMenu_Map::VisitedRoomAt(const Point3D<float>& position) const
{
    for (const RoomZone* room : m_visitedRooms)
    {
        if (room->HasInside(position))
        {
            return room;
        }
    }
    return nullptr;
}

bool MenuCharMenu_Map::IsInUnvisitedRoom(const Point3D<float>& position) const
{
    return std::any_of(m_unvisitedRooms.begin(), m_unvisitedRooms.end(),
                       [&position](const RoomZone* room) { return room->HasInside(position); });
}

void MenuCharMenu_Map::ShowPlayersIcons()
{
    PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
    const Character* local = MenuScene::LocalHero();
    for (int i = 0; players != nullptr && i < players->GetNumPlayers(); ++i)
    {
        const PlayerInfo* player = &players->GetPlayer(i, true);
        const Character* hero = player != nullptr ? player->m_character : nullptr;
        if (hero == nullptr)
        {
            continue;
        }
        if (hero == local)
        {
            m_mapCentre = hero->GetPosition();
        }
        DuplicateIcon(hero == local ? ICON_LOCAL_PLAYER : ICON_OTHER_PLAYER, hero->GetPosition());
    }
}

void MenuCharMenu_Map::ShowNpcIcons()
{
    const ObjectManager* objects = ObjectManager::GetInstance();
    if (objects == nullptr)
    {
        return;
    }
    PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
    for (Character* character : objects->GetCharacters())
    {
        const VisualObject* visual = character->GetVisualObject();
        const ferrix::scene::ISceneNode* node =
            visual != nullptr ? visual->GetSceneNode() : nullptr;
        if (node == nullptr || !node->isVisible() || !character->IsVisible() ||
            character->IsDead() || VisitedRoomAt(character->GetPosition()) == nullptr ||
            (players != nullptr && players->IsLocalPlayer(character)))
        {
            continue;
        }
        if (character->IsMonster())
        {
            DuplicateIcon(ICON_MONSTER, character->GetPosition());
        }
        else if (character->HasTalkQuestMarker())
        {
            DuplicateIcon(ICON_QUEST_GIVER, character->GetPosition());
        }
        else if (character->IsMerchant())
        {
            DuplicateIcon(ICON_MERCHANT, character->GetPosition());
        }
    }
}

void MenuCharMenu_Map::ShowObjectivesIcons()
{
    Character* hero = LocalPlayerCharacter(Singleton<Application>::s_inst.m_playerManager, false);
    const int current = hero != nullptr ? hero->SG_GetCurrentQuest(-1) : -1;
    if (current < 0 || current >= hero->SG_GetNumQuests(-1))
    {
        return;
    }
    const Quest* quest = hero->SG_GetQuestByID(current, -1);
    if (quest == nullptr)
    {
        return;
    }
    std::vector<Point3D<float>> positions;
    const ObjectiveList& objectives = quest->GetObjectives();
    for (std::size_t i = 0; i < objectives.size(); ++i)
    {
        positions.clear();
        objectives.at(i)->GetPositions(positions);
        for (const Point3D<float>& position : positions)
        {
            DuplicateIcon(ICON_OBJECTIVE, position);
        }
    }
}

void MenuCharMenu_Map::ShowMapExitsIcons()
{
    const ObjectManager* objects = ObjectManager::GetInstance();
    if (objects == nullptr)
    {
        return;
    }
    for (const auto& [id, entry] : objects->GetObjects())
    {
        auto* object = dynamic_cast<GameObject*>(entry.object);
        if (object == nullptr || VisitedRoomAt(object->GetPosition()) == nullptr)
        {
            continue;
        }
        switch (object->GetType())
        {
            case ObjectBase::GO_SPAWN_POINT:
                if (object->IsEnabled())
                {
                    DuplicateIcon(ICON_SPAWN_POINT, object->GetPosition());
                }
                break;
            case ObjectBase::GO_TRIGGER_ZONE_EXIT_LEVEL:
                if (object->IsEnabled())
                {
                    DuplicateIcon(ICON_LEVEL_EXIT, object->GetPosition());
                }
                break;
            case ObjectBase::GO_CHECKPOINT_ZONE:
                DuplicateIcon(ICON_CHECKPOINT, object->GetPosition());
                break;
            default:
                break;
        }
    }
}

void MenuCharMenu_Map::ShowRoomExitsIcons()
{
    static constexpr float STEP[4][2] = {{0.0f, 1.0f}, {0.0f, -1.0f}, {1.0f, 0.0f}, {-1.0f, 0.0f}};
    const PFWorld& world = Singleton<PFWorld>::s_inst;
    for (const auto& [direction, at] : world.GetExits())
    {
        const int d = static_cast<int>(direction);
        if (d < 0 || d > 3 || VisitedRoomAt(at) == nullptr)
        {
            continue;
        }
        const Point3D<float> beyond(at.x + STEP[d][0] * EXIT_LOOK_AHEAD,
                                    at.y + STEP[d][1] * EXIT_LOOK_AHEAD, at.z);
        if (!IsInUnvisitedRoom(beyond))
        {
            continue;
        }
        float height = at.z;
        (void)world.GetFloorHeightAt(at, &height, nullptr, nullptr, nullptr, false);
        DuplicateIcon(ICON_EXIT_NORTH + d, Point3D<float>(at.x, at.y, height));
    }
}

// ---- Camera and drawing ----

void MenuCharMenu_Map::CreateMapCamera()
{
    if (m_mapCam != nullptr)
    {
        return;
    }
    MenuManager* menus = MenuManager::GetInstance();
    SceneManager* scene = MenuScene::Scene();
    if (menus != nullptr && menus->m_savedSceneCamera == nullptr && scene != nullptr)
    {
        menus->m_savedSceneCamera = scene->getActiveCamera();
    }
    m_mapCam = MenuScene::CreateMapCamera();
    ASSERT(m_mapCam != nullptr && "m_mapCam");
    if (m_mapCam == nullptr)
    {
        return;
    }
    m_mapCam->SetActive();
    m_mapCam->SetTarget(MenuScene::LocalHero(), 0);
    SetZoomHandlerCamera(m_mapCam.get());
    if (ZoomHandler* zoom = Singleton<Application>::s_inst.m_zoomHandler)
    {
        // The map pans and zooms under fingers put down on it while the legend is hidden.
        zoom->SetMapTouchFilter([this](int x, int y)
                                { return !m_legendShown && IsPointInsideRenderZone(x, y); });
    }
    ClampCameraOffset();
    m_mapCam->Update();
}

void MenuCharMenu_Map::DestroyMapCamera()
{
    if (m_mapCam == nullptr)
    {
        return;
    }
    if (ZoomHandler* zoom = Singleton<Application>::s_inst.m_zoomHandler)
    {
        zoom->ResetFingerMap();
        zoom->SetMapTouchFilter(nullptr);
    }
    m_mapCam.reset();
    MenuManager* menus = MenuManager::GetInstance();
    SceneManager* scene = MenuScene::Scene();
    if (menus != nullptr && menus->m_savedSceneCamera != nullptr && scene != nullptr)
    {
        scene->setActiveCamera(menus->m_savedSceneCamera);
    }
}

void MenuCharMenu_Map::ClampCameraOffset()
{
    Point3D<float>& offset = m_mapCam->m_mapOffset;
    offset.x = std::clamp(m_mapCentre.x + offset.x, m_boundsMin.x, m_boundsMax.x) - m_mapCentre.x;
    offset.y = std::clamp(m_mapCentre.y + offset.y, m_boundsMin.y, m_boundsMax.y) - m_mapCentre.y;
}

void MenuCharMenu_Map::RenderMap(const quire::render_state&, void* user)
{
    auto* self = static_cast<MenuCharMenu_Map*>(user);
    Folio* movie = self != nullptr ? self->GetMovie() : nullptr;
    SceneManager* scene = MenuScene::Scene();
    ferrix::video::IVideoDriver* driver = MenuScene::Driver();
    ferrix::video::IRenderTarget* target =
        driver != nullptr ? driver->getCurrentRenderTarget().get() : nullptr;
    ASSERT(target != nullptr);
    if (movie == nullptr || scene == nullptr || target == nullptr)
    {
        return;
    }
    quire::rect rect;
    (void)QuireUtils::GetAbsoluteBoundingRect(self->m_renderClip.get(), rect);
    const ferrix::core::rect<ferrix::core::s32> saved = target->getViewport();
    target->setViewport(MenuScene::ToScreen(rect, movie));
    if (self->m_mapCam != nullptr)
    {
        self->ClampCameraOffset();
        self->m_mapCam->SetActive();
        scene->setActiveCamera(self->m_mapCam->GetCameraNode());
        self->m_mapCam->Update();
        self->m_mapCam->UpdateView();
    }
    scene->update(static_cast<float>(Singleton<Application>::s_inst.GetDt()), false);
    // The 3D view is drawn by now: its depths would hide the floors seen from high above.
    driver->clearBuffers(ferrix::video::ECB_DEPTH);
    scene->setCullingEnabled(false);
    if (scene->getActiveCamera() != nullptr)
    {
        if (ferrix::scene::ISceneNode* map = scene->GetMapNode())
        {
            // The floors of the visited rooms, as the minimap draws them: the map node is shown
            // for this draw only (the minimap hides it again after its own).
            map->setVisible(true);
            MenuScene::ShowFloorsInRooms(*map, self->m_visitedRooms, nullptr);
            MenuScene::DrawSubtree(*scene, map);
        }
        for (int type = 0; type < ICON_COUNT; ++type)
        {
            self->RenderIconType(type, rect, IsAlwaysRendered(type) ? MIN_SCALE : 0.0f);
        }
    }
    scene->setCullingEnabled(true);
    target->setViewport(saved);
}

void MenuCharMenu_Map::RenderIconType(int type, const quire::rect& rect, float minScale)
{
    Folio* movie = GetMovie();
    if (!ValidType(type) || m_mapCam == nullptr || movie == nullptr)
    {
        return;
    }
    const float scale = std::max(ICON_SCALE + m_mapCam->m_zoom, minScale);
    const float turn = IconRotationDegrees(type) * DEGREES_TO_RADIANS;
    const float width = rect.m_x_max - rect.m_x_min;
    const float height = rect.m_y_max - rect.m_y_min;
    for (const Icon& icon : m_icons[static_cast<std::size_t>(type)])
    {
        quire::character* clip = icon.clip.get();
        if (clip == nullptr)
        {
            continue;
        }
        const bool shown = scale > HIDDEN_SCALE;
        clip->set_visible(shown);
        if (!shown)
        {
            continue;
        }
        Point2D<float> ndc;
        CameraBase::GetScreenCoord(icon.position, ndc);
        movie->SetPosition(clip,
                           static_cast<float>(static_cast<int>(rect.m_x_min + width * 0.5f +
                                                               width * ndc.x * 0.5f)),
                           static_cast<float>(static_cast<int>(rect.m_y_min + height * 0.5f -
                                                               height * ndc.y * 0.5f)));
        quire::matrix matrix = clip->get_matrix();
        matrix.set_scale_rotation(scale, scale, turn);
        clip->set_matrix(matrix);
    }
}
