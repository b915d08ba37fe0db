#include "Game/Objects/Decor.h"

#include "Core/Application/Application.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/ObjectsSub/Physical/PODecor.h"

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
    m_facultative = true;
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
