// A room hands its object list to the object manager only when its visibility changes (and on
// its first update, whatever the camera shows), so a frame without camera movement does no list
// work. The view test takes, per frustum plane, the box corner furthest inside the plane: when
// even that corner is outside one plane, the whole box is.
#include "Game/Objects/Zones/RoomZone.h"

#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Game/Level/Level.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Module.h"

#include <algorithm>

RoomZone::~RoomZone()
{
    if (Module* module = GetModule())
    {
        module->ForgetRoomZone();
    }
}

void RoomZone::SetModule(Module* module)
{
    m_module = module != nullptr ? module->GetHandle() : ObjectHandle();
}

Module* RoomZone::GetModule() const
{
    return static_cast<Module*>(m_module.GetObject(false));
}

bool RoomZone::HasBeenVisited() const
{
    const Module* module = GetModule();
    return module == nullptr || module->IsVisited();
}

void RoomZone::SetVisited(bool visited)
{
    if (Module* module = GetModule())
    {
        module->SetVisited(visited);
    }
}

bool RoomZone::HasInside(const Point3D<float>& point) const
{
    return point.x >= m_absoluteBox.minEdge.x && point.x <= m_absoluteBox.maxEdge.x &&
           point.y >= m_absoluteBox.minEdge.y && point.y <= m_absoluteBox.maxEdge.y;
}

void RoomZone::AddObject(GameObject* object)
{
    if (std::find(m_objects.begin(), m_objects.end(), object) == m_objects.end())
    {
        m_objects.push_back(object);
    }
}

void RoomZone::RemoveObject(GameObject* object)
{
    const auto entry = std::find(m_objects.begin(), m_objects.end(), object);
    if (entry != m_objects.end())
    {
        m_objects.erase(entry);
    }
}

bool RoomZone::AddInitialObject(GameObject* object)
{
    if (object == nullptr || !object->IsZonable() || !HasInside(object->GetPosition()))
    {
        return false;
    }
    if (RoomZone* previous = object->GetRoomZone())
    {
        previous->RemoveObject(object);
    }
    object->SetRoomZone(this);
    object->ZoneEntered();
    m_objects.push_back(object);
    return true;
}

void RoomZone::InitObjectList()
{
    ObjectManager* manager = ObjectManager::GetInstance();
    if (m_objectListBuilt || manager == nullptr)
    {
        return;
    }
    for (const auto& [id, entry] : manager->GetObjects())
    {
        if (entry.object != nullptr && entry.object->IsGameObject())
        {
            (void)AddInitialObject(static_cast<GameObject*>(entry.object));
        }
    }
    m_objectListBuilt = true;
}

bool RoomZone::IsInView() const
{
    const Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    const ferrix::core::plane3d<float>* planes =
        level != nullptr ? level->GetViewFrustum() : nullptr;
    if (planes == nullptr)
    {
        return false;
    }
    for (int i = 0; i < Level::FRUSTUM_PLANE_COUNT; ++i)
    {
        const ferrix::core::vector3d<float>& n = planes[i].normal;
        const ferrix::core::vector3d<float> corner(
            n.x >= 0 ? m_absoluteBox.minEdge.x : m_absoluteBox.maxEdge.x,
            n.y >= 0 ? m_absoluteBox.minEdge.y : m_absoluteBox.maxEdge.y,
            n.z >= 0 ? m_absoluteBox.minEdge.z : m_absoluteBox.maxEdge.z);
        if (n.dotProduct(corner) + planes[i].d > 0)
        {
            return false;
        }
    }
    return true;
}

void RoomZone::HandOver(bool shown)
{
    for (GameObject* object : m_objects)
    {
        if (object != nullptr)
        {
            shown ? object->ZoneEntered() : object->ZoneExited();
        }
    }
    if (ObjectManager* manager = ObjectManager::GetInstance())
    {
        shown ? manager->AddRoomObjects(&m_objects) : manager->DelRoomObjects(&m_objects);
    }
    m_roomVisible = shown;
}

void RoomZone::Update()
{
    const bool inView = IsInView();
    if (inView != m_roomVisible || m_refresh)
    {
        HandOver(inView);
    }
    m_refresh = false;
    if (!inView)
    {
        return;
    }
    if (ObjectManager* manager = ObjectManager::GetInstance())
    {
        ++manager->m_roomPassCounter;
    }
    const Character* local =
        LocalPlayerCharacter(Singleton<Application>::s_inst.m_playerManager, true);
    Module* module = GetModule();
    if (module != nullptr && !module->IsVisited() && local != nullptr &&
        HasInside(local->GetPosition()))
    {
        module->SetVisited(true);
    }
}
