#include "Game/Objects/Decor.h"

#include "Core/Application/Application.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/ObjectsSub/Animations/AnimController.h"
#include "Game/ObjectsSub/Physical/PODecor.h"
#include "Modules/PathFinding/PFWorld.h"
#include "Utils/Assert.h"
#include "Utils/Random.h"
#include "Utils/Singleton.h"

#include <memory>
#include <strings.h>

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

namespace
{

/// The start clip that plays the clips one after another in random order.
constexpr const char* RANDOM_ALL = "randomall";

}  // namespace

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
    AnimController* clips = m_visualObject->GetAnimController();
    if (strcasecmp(m_startAnim.c_str(), RANDOM_ALL) == 0)
    {
        if (PlayRandomClip())
        {
            clips->SetCallbacks(&__CallbackRandomAll, this, &AnimController::_CBEvent_DoNothing,
                                nullptr);
        }
    }
    else if (!clips->HasClip(m_startAnim.c_str(), 0) ||
             !clips->PlayClip(m_startAnim.c_str(), true, 0, 0))
    {
        (void)clips->PlayClip(0u, true, 0, 0);
    }
    m_visualObject->ApplyMeshBox();
    AttachDecorBody();
    Update();
}

bool AnimatedDecor::PlayRandomClip()
{
    AnimController* clips = m_visualObject ? m_visualObject->GetAnimController() : nullptr;
    const int count = clips != nullptr ? clips->GetNumClip(0) : 0;
    if (count < 1)
    {
        return false;
    }
    // The last clip is never drawn (with one clip, it is the only one).
    const unsigned index =
        count == 1 ? 0u : Random::Draw(false) % static_cast<std::uint32_t>(count - 1);
    return clips->PlayClip(index, false, 0, 0);
}

void AnimatedDecor::__CallbackRandomAll(ferrix::scene::ITimelineController* timeline, void* data)
{
    (void)timeline;
    const bool hasAnim = static_cast<AnimatedDecor*>(data)->PlayRandomClip();
    ASSERT(hasAnim == true);
}
