#include "Game/Objects/Decor.h"

#include "Core/Application/Application.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/ObjectsSub/Physical/PODecor.h"
#include "Modules/PathFinding/PFWorld.h"
#include "Utils/Singleton.h"

#include <memory>

// ---- Decor ----

void Decor::DeclareProperties()
{
    GameObject::DeclareProperties();
    AddProperty("is_solid", m_isSolid, true);
}

void Decor::InitPost()
{
    GameObject::InitPost();
    if (GetSpawnRoll() != SPAWN_KEPT || !m_visualObject)
    {
        return;
    }
    m_visualObject->ApplyMeshBox();
    AttachDecorBody();
    if (!m_loadRoom)
    {
        return;
    }
    m_loadRoom = false;
    ferrix::scene::ISceneNode* model = m_visualObject->GetSceneNode();
    PFRoom* room = model != nullptr
                       ? Singleton<PFWorld>::s_inst.LoadRoom(
                             model, static_cast<std::uint32_t>(GetModuleIndex()), GetName().c_str())
                       : nullptr;
    if (room != nullptr)
    {
        room->m_flags = m_isSolid ? room->m_flags | PFRoom::FLAG_BLOCKED
                                  : room->m_flags & ~PFRoom::FLAG_BLOCKED;
        room->AddToBox(GetAbsoluteAABB());
        room->m_world->GetBox().addInternalBox(room->m_box);
    }
}

void Decor::AttachDecorBody()
{
    if (m_visualObject && m_visualObject->HasCollisionBox())
    {
        SetPhysicalObject(std::make_unique<PODecor>(Singleton<Application>::s_inst.m_physicalWorld,
                                                    this, CollisionRules::DECOR),
                          false);
    }
}

// ---- AnimatedDecor ----

void AnimatedDecor::DeclareProperties()
{
    Decor::DeclareProperties();
    AddProperty("startanim", m_startAnim, std::string());
}

void AnimatedDecor::InitPost()
{
    m_droppableDecor = true;
    Decor::InitPost();
    if (!MeetCondition())
    {
        SetVisible(false);
        return;
    }
    if (!m_visualObject)
    {
        return;
    }
    if (m_startAnim.empty())
    {
        m_startAnim = "idle";
    }
    m_visualObject->ApplyMeshBox();
    AttachDecorBody();
    Update();
}
