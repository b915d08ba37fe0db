#include "Game/Objects/Complex/LiftableObject.h"

#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Level/Level.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/ObjectsSub/Animations/AnimController.h"
#include "Game/ObjectsSub/Physical/PODecor.h"
#include "Game/Quests/QuestEvents.h"
#include "Modules/PathFinding/PFWorld.h"
#include "Utils/Assert.h"
#include "Utils/Singleton.h"

#include "ferrix/scene/ISceneNode.h"

#include <memory>
#include <vector>

namespace
{

/// The node of a carrier's model that holds what it carries.
constexpr const char* HAND_NODE = "projectile_node";

/// The topmost ancestor of node: the scene's root while the node is in a scene.
ferrix::scene::ISceneNode* SceneRoot(ferrix::scene::ISceneNode* node)
{
    while (node->getParent() != nullptr)
    {
        node = node->getParent();
    }
    return node;
}

}  // namespace

void LiftableObject::DeclareProperties()
{
    GameObject::DeclareProperties();
    AddProperty("data", m_dataId, -1);
    AddProperty("data_desc", m_dataName, std::string());
}

// ---- Lifecycle ----

void LiftableObject::InitPost()
{
    if (CheckSpawnProbability() != SPAWN_KEPT)
    {
        return;
    }
    if (!m_dataName.empty())
    {
        m_dataId = Arrays::GetMemberIDByString<Arrays::LiftableObjects>(m_dataName.c_str());
        const Structs::LiftableObject* row = Arrays::RowAt<Arrays::LiftableObjects>(m_dataId);
        if (row != nullptr)
        {
            UseVisualModel(row->Visual);
        }
    }
    GameObject::InitPost();
    if (!MeetCondition())
    {
        SetVisible(false);
        return;
    }
    if (m_visualObject)
    {
        AnimController* clips = m_visualObject->GetAnimController();
        clips->SetCallbacks(&__Callback, this, &AnimController::_CBEvent_DoNothing, this);
        (void)clips->PlayClip("idle", true, 0, 0);
        m_visualObject->ApplyMeshBox();
    }
}

void LiftableObject::InitFinal()
{
    if (GetSpawnRoll() != SPAWN_KEPT)
    {
        return;
    }
    GameObject::InitFinal();
    m_savedScale = m_scale;
    if (MeetCondition())
    {
        const Character* local =
            LocalPlayerCharacter(Singleton<Application>::s_inst.m_playerManager, true);
        if (local != nullptr)
        {
            m_savedScale = local->GetScale();
        }
        SetScale(m_savedScale);
    }
    auto body = std::make_unique<PODecor>(Singleton<Application>::s_inst.m_physicalWorld, this,
                                          CollisionRules::LIFTABLE);
    body->pin();
    SetPhysicalObject(std::move(body), false);
    Update();
}

Point3D<float> LiftableObject::ModelPosition() const
{
    ferrix::scene::ISceneNode* node = m_visualObject ? m_visualObject->GetSceneNode() : nullptr;
    if (node == nullptr)
    {
        return m_position;
    }
    // The hand moved with its character since the last frame: refresh the chain from the top.
    std::vector<ferrix::scene::ISceneNode*> chain;
    for (ferrix::scene::ISceneNode* link = node; link != nullptr; link = link->getParent())
    {
        chain.push_back(link);
    }
    for (auto link = chain.rbegin(); link != chain.rend(); ++link)
    {
        (*link)->updateAbsolutePosition(false);
    }
    return Point3D<float>(node->getAbsolutePosition());
}

void LiftableObject::Update()
{
    if (m_repinPending && m_physicalObject)
    {
        m_physicalObject->pin();
    }
    m_repinPending = false;
    if (m_visualObject)
    {
        SetPosition(ModelPosition(), true);
    }
}

// ---- Interaction ----

bool LiftableObject::IsInteractive(GameObject* partner) const
{
    (void)partner;
    return !m_markedForDeletion && !IsCarried() && !m_dropPlaying;
}

int LiftableObject::GetInteractionType(GameObject* partner) const
{
    if (!IsCarried())
    {
        return INTERACTION_LIFT;
    }
    return partner != nullptr && partner == GetCarrier() ? INTERACTION_DROP : -1;
}

bool LiftableObject::PickUp(GameObject* carrier)
{
    const struct
    {
        bool failed;
        const char* check;
    } refusals[] = {{IsCarried(), "m_owner == 0"},
                    {carrier == nullptr, "owner != 0"},
                    {carrier != nullptr && carrier->GetVisualObject() == nullptr, "ownerVO"},
                    {!m_visualObject || m_visualObject->GetSceneNode() == nullptr, "myVO"}};
    for (const auto& refusal : refusals)
    {
        if (refusal.failed)
        {
            ReportAssertFailure(refusal.check, __FILE__, __LINE__);
            return false;
        }
    }
    VisualObject* carrierModel = carrier->GetVisualObject();
    ferrix::scene::ISceneNode* hand = carrierModel->GetSpecificNode(HAND_NODE);
    if (hand == nullptr)
    {
        hand = carrierModel->GetSceneNode();
    }
    ferrix::scene::ISceneNode* model = m_visualObject->GetSceneNode();
    if (hand == nullptr)
    {
        ReportAssertFailure("ownerVO", __FILE__, __LINE__);
        return false;
    }
    model->setPosition(ferrix::core::vector3df(0.0f, 0.0f, 0.0f));
    model->setScale(ferrix::core::vector3df(1.0f, 1.0f, 1.0f));
    hand->addChild(model);
    if (m_physicalObject)
    {
        m_physicalObject->disableFilter();
        m_physicalObject->unpin();
    }
    m_carrier = carrier->GetHandle();
    if (Level* level = Singleton<Application>::s_inst.GetCurrentLevel())
    {
        level->RaiseAsync(QE_PickedUpLiftable(GetModuleIndex(), GetDataId()));
    }
    else
    {
        ReportAssertFailure("level", __FILE__, __LINE__);
    }
    return true;
}

void LiftableObject::Release()
{
    if (!IsCarried())
    {
        ReportAssertFailure("m_owner", __FILE__, __LINE__);
        return;
    }
    Point3D<float> position = ModelPosition();
    if (ferrix::scene::ISceneNode* model =
            m_visualObject ? m_visualObject->GetSceneNode() : nullptr;
        model != nullptr && model->getParent() != nullptr)
    {
        SceneRoot(model)->addChild(model);
    }
    SetPosition(position, true);
    m_scale = m_savedScale;
    if (!Singleton<PFWorld>::s_inst.ValidatePosition(position, &m_pfObject))
    {
        SetPosition(position, true);
    }
    if (m_visualObject)
    {
        m_visualObject->SyncPosition();
        m_visualObject->SyncRotation();
        m_visualObject->SyncScaling();
    }
    if (m_physicalObject)
    {
        m_physicalObject->enableFilter();
    }
    m_repinPending = true;
    m_carrier = ObjectHandle();
}

void LiftableObject::Drop()
{
    Release();
    if (m_visualObject && m_visualObject->GetAnimController()->PlayClip("drop", false, 0, 0))
    {
        m_dropPlaying = true;
    }
}

void LiftableObject::__Callback(ferrix::scene::ITimelineController* timeline, void* userData)
{
    (void)timeline;
    static_cast<LiftableObject*>(userData)->m_dropPlaying = false;
}
