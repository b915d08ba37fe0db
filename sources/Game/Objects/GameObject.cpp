#include "Game/Objects/GameObject.h"

#include "Core/Application/Application.h"
#include "Core/Device/Device.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/WorldObjectRows.h"
#include "Game/Helpers/ObjectSearcher.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Level/Level.h"
#include "Game/Lights/LightSetManager.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/ObjectsSub/Anchors/AnchorBase.h"
#include "Game/ObjectsSub/Physical/PhysicalObject.h"
#include "Game/Scripts/LuaScript.h"
#include "Modules/PathFinding/PFWorld.h"
#include "Utils/Assert.h"
#include "Utils/Random.h"
#include "Utils/StreamReader.h"

#include "Netlink/COnline.h"
#include "ferrix/scene/ISceneNode.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float DEGREES_TO_RADIANS = 0.017453292f;
/// Scale components closer to 0 than this mean "not given" and become 1.
constexpr float MIN_SCALE = 0.0001f;
/// Boxes narrower than this on x or y are widened by half of it on both sides.
constexpr float MIN_BOX_EXTENT = 10.0f;
/// A spawn roll is the drawn value modulo this: 0 to 98.
constexpr std::uint32_t SPAWN_ROLL_RANGE = 99;
/// World units per unit of IsNearby's factor.
constexpr float NEARBY_UNIT = 100.0f;
const ferrix::core::aabbox3d<float> DEFAULT_BOX(-100, -100, -100, 100, 100, 100);

}  // namespace

GameObject::GameObject(GO_IDS type)
    : ObjectBase(type),
      m_absoluteBox(DEFAULT_BOX),
      m_relativeBox(DEFAULT_BOX),
      m_targetList(std::make_unique<ObjectSearcher::TargetList>(
          nullptr, ObjectSearcher::CHARACTER_FILTER_ENEMY, ObjectSearcher::OBJECT_FILTER_ATTACKABLE,
          ObjectSearcher::SORT_CLOSEST))
{
    m_targetList->SetRefObject(this);
}

GameObject::~GameObject()
{
    ZellSoundManager* sound = ZellSoundManager::GetInstance();
    if (sound != nullptr && m_idleSoundPlaying)
    {
        sound->Stop(m_idleSound, 0);
    }
}

// ---- Lifecycle ----

void GameObject::InitPost()
{
    ObjectBase::InitPost();
    if (CheckSpawnProbability() != SPAWN_KEPT)
    {
        return;
    }
    for (float* component : {&m_scale.x, &m_scale.y, &m_scale.z})
    {
        if (std::fabs(*component) < MIN_SCALE)
        {
            *component = 1.0f;
        }
    }
    m_rotation = m_rotation * DEGREES_TO_RADIANS;
    m_targetYaw = m_rotation.z;
    SetPosition(m_position, true);
    m_relativeBox.minEdge *= m_scale.toVector();
    m_relativeBox.maxEdge *= m_scale.toVector();
    UpdateAbsoluteAABB();
    // Slow devices leave out the decorations that mark themselves as droppable.
    const bool dropped = m_facultative && m_droppableDecor && !Device::IsHighPerformance();
    if (!m_visualObject && !dropped)
    {
        LoadVisualObject();
    }
    if (m_visualObject)
    {
        m_visualObject->SyncPosition();
        m_visualObject->SyncRotation();
        m_visualObject->SyncScaling();
    }
    if (m_skipCheckpoint)
    {
        m_levelSave = false;
    }
    m_idleSound = -1;
    if (!m_idleSoundName.empty())
    {
        m_idleSound = static_cast<std::int16_t>(
            Arrays::GetMemberIDByString<Arrays::Sounds>(m_idleSoundName.c_str()));
    }
}

void GameObject::InitFinal()
{
    if (m_spawnProbRolled >= 0 || m_markedForDeletion)
    {
        return;
    }
    if (m_alwaysVisible)
    {
        SetVisible(true);
    }
    const ferrix::core::vector3d<float> extent = m_relativeBox.getExtent();
    Singleton<PFWorld>::s_inst.InitObject(m_pfObject, IsStatic(), m_position,
                                          std::max(extent.x, extent.y), this);
    if (m_visualObject)
    {
        m_visualObject->SyncPosition();
        m_visualObject->SyncRotation();
        m_visualObject->SyncScaling();
        m_visualObject->SetLightSet(LightSetManager::GetLightSetIdFromName(m_lightSet.c_str()));
        SetTargetNode(m_visualObject->GetSpecificNode("target_node"));
    }
    UpdatePFObject();
}

void GameObject::Update()
{
    if (ObjectManager* manager = ObjectManager::GetInstance())
    {
        ++manager->m_gameObjectsUpdated;
    }
    if (GameObject* partner = m_pendingInteractor)
    {
        m_pendingInteractor = ObjectHandle();
        Interact(partner);
    }
    m_previousPosition = m_position;
    m_previousRotation = m_rotation;
    UpdatePath();
    UpdateRotation();
    UpdateSubObjects();
    UpdateTargetPosition();
    if (m_idleSound != -1)
    {
        UpdateIdleSound();
    }
}

void GameObject::Enabled()
{
    ObjectBase::Enabled();
    m_pfObject.m_flags |= PFObject::PFO_BLOCKING;
    m_idleSoundMuted = false;
    if (m_physicalObject)
    {
        m_physicalObject->enableFilter();
    }
}

void GameObject::Disabled()
{
    ObjectBase::Disabled();
    m_pfObject.m_flags &= ~PFObject::PFO_BLOCKING;
    m_idleSoundMuted = true;
    if (m_physicalObject)
    {
        m_physicalObject->disableFilter();
    }
}

int GameObject::CheckSpawnProbability()
{
    if (IsCharacter() && IsPlayer())
    {
        m_spawnProbRolled = SPAWN_KEPT;
        return m_spawnProbRolled;
    }
    if (m_spawnProbRolled != SPAWN_NOT_ROLLED)
    {
        return m_spawnProbRolled;
    }
    const int roll = static_cast<int>(Random::Draw(false) % SPAWN_ROLL_RANGE);
    if (roll < m_spawnProb)
    {
        m_spawnProbRolled = SPAWN_KEPT;
        return m_spawnProbRolled;
    }
    m_spawnProbRolled = roll;
    SetVisible(false);
    Delete();
    m_deletionCountdown = 0;
    if (ObjectManager* manager = ObjectManager::GetInstance())
    {
        manager->MarkForDeletion(this);
    }
    return m_spawnProbRolled;
}

// ---- Placement ----

void GameObject::SetRelativeAABB(const ferrix::core::aabbox3d<float>& box, bool unused)
{
    (void)unused;
    m_relativeBox = box;
    const ferrix::core::vector3d<float> extent = box.getExtent();
    if (extent.x == 0.0f && extent.y == 0.0f)
    {
        m_pointSized = true;
    }
    constexpr float HALF = MIN_BOX_EXTENT / 2;
    if (extent.x < MIN_BOX_EXTENT)
    {
        m_relativeBox.minEdge.x -= HALF;
        m_relativeBox.maxEdge.x += HALF;
    }
    if (extent.y < MIN_BOX_EXTENT)
    {
        m_relativeBox.minEdge.y -= HALF;
        m_relativeBox.maxEdge.y += HALF;
    }
    UpdateAbsoluteAABB();
}

void GameObject::UpdateAbsoluteAABB()
{
    m_absoluteBox = ferrix::core::aabbox3d<float>(m_relativeBox.minEdge + m_position.toVector(),
                                                  m_relativeBox.maxEdge + m_position.toVector());
}

void GameObject::ScaleToCentredBox(Point3D<float>& dimensions)
{
    dimensions = Point3D<float>(dimensions.x * m_scale.x, dimensions.y * m_scale.y,
                                dimensions.z * m_scale.z);
    const Point3D<float> half = dimensions * 0.5f;
    SetRelativeAABB(
        ferrix::core::aabbox3d<float>(-half.x, -half.y, -half.z, half.x, half.y, half.z), false);
}

bool GameObject::IsTouching(const GameObject* go) const
{
    if (go == nullptr)
    {
        ReportAssertFailure("go", __FILE__, __LINE__);
        return false;
    }
    return m_absoluteBox.intersectsWithBox(go->m_absoluteBox);
}

bool GameObject::IsNearby(const Point3D<float>& point, float factor) const
{
    const float margin = factor * NEARBY_UNIT;
    const ferrix::core::vector3d<float> grow(margin, margin, margin);
    const ferrix::core::aabbox3d<float> area(m_absoluteBox.minEdge - grow,
                                             m_absoluteBox.maxEdge + grow);
    return area.isPointInside(point.toVector());
}

int GameObject::GetNumPlayerTouching() const
{
    PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
    if (players == nullptr)
    {
        return 0;
    }
    int touching = 0;
    for (std::int32_t index = 0; index < players->GetNumPlayers(); ++index)
    {
        const PlayerInfo* player = &players->GetPlayer(index, false);
        const Character* character = player != nullptr ? player->m_character : nullptr;
        if (character != nullptr && IsTouching(character))
        {
            ++touching;
        }
    }
    return touching;
}

// ---- Interaction ----

bool GameObject::IsInteractive(GameObject* partner) const
{
    (void)partner;
    return false;
}

int GameObject::GetInteractionType(GameObject* partner) const
{
    (void)partner;
    return -1;
}

bool GameObject::IsInteractiveEx(GameObject* partner) const
{
    return IsInteractive(partner) && GetInteractionType(partner) != -1;
}

float GameObject::GetInteractionRadius() const
{
    const ferrix::core::vector3d<float> extent = m_relativeBox.getExtent();
    return std::min(extent.x, extent.y) / 2;
}

void GameObject::Interact(GameObject* partner)
{
    (void)partner;
}

void GameObject::QueueInteraction(const GameObject* partner)
{
    m_pendingInteractor = ObjectHandle(partner);
}

// ---- Sound and saved state ----

void GameObject::UpdateIdleSound()
{
    ZellSoundManager* sound = ZellSoundManager::GetInstance();
    if (sound == nullptr)
    {
        return;
    }
    if (m_idleSoundMuted)
    {
        if (m_idleSoundPlaying)
        {
            sound->Stop(m_idleSound, IDLE_SOUND_FADE_MS);
            m_idleSoundPlaying = false;
        }
        return;
    }
    const Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    const Character* local =
        LocalPlayerCharacter(Singleton<Application>::s_inst.m_playerManager, true);
    if (level == nullptr || local == nullptr || level->m_loadStep < Level::LOAD_STEP_DONE)
    {
        return;
    }
    const Point3D<float> listener = local->GetPosition();
    const float distance = (m_position - listener).length();
    if (m_idleSoundPlaying && distance >= IDLE_SOUND_RANGE)
    {
        sound->Stop3D(m_idleSound, IDLE_SOUND_FADE_MS, listener.toVector(), IDLE_SOUND_RANGE);
        m_idleSoundPlaying = false;
    }
    else if (!m_idleSoundPlaying && distance < IDLE_SOUND_RANGE)
    {
        sound->Play3D(m_idleSound, m_position.toVector(), true, 1, -1.0f, -1.0f);
        m_idleSoundPlaying = true;
    }
}

void GameObject::RequireOnlineUpdate()
{
    const COnline* online = GetOnline();
    if (online->m_isOnlineGame && m_outgoingNetStruct != nullptr &&
        (online->IsServer() || !IsRemotelyUpdated()))
    {
        m_needsSending = true;
    }
}

void GameObject::Serialize(IStreamBase* stream)
{
    ObjectBase::Serialize(stream);
    if (!StreamReader::write(stream, static_cast<std::int32_t>(m_spawnProbRolled)))
    {
        ReportAssertFailure("bytesWritten == sizeof(T)", __FILE__, __LINE__);
    }
}

void GameObject::Deserialize(IStreamBase* stream)
{
    ObjectBase::Deserialize(stream);
    std::int32_t spawnProbRolled = 0;
    if (StreamReader::read(stream, spawnProbRolled) && spawnProbRolled != m_spawnProbRolled)
    {
        ReportAssertFailure("spawnProbRolled == m_spawnProbRolled", __FILE__, __LINE__);
    }
}

// ---- Properties ----

void GameObject::DeclareProperties()
{
    ObjectBase::DeclareProperties();
    AddProperty("position", m_position, Point3D<float>());
    AddProperty("rotation", m_rotation, Point3D<float>());
    AddProperty("dae", m_modelFile, std::string());
    AddProperty("xrefobject", m_xrefObject, std::string());
    AddProperty("xrefmax", m_xrefMax, std::string());
    AddProperty("scale", m_scale, Point3D<float>(1, 1, 1));
    AddProperty("alwaysVisible", m_alwaysVisible, false);
    AddProperty("skip_checkpoint", m_skipCheckpoint, false);
    AddProperty("spawn_prob", m_spawnProb, 100);
    AddProperty("lightset", m_lightSet, std::string("PlayerLight"));
    AddProperty("idle_sound", m_idleSoundName, std::string());
    AddProperty("facultative", m_facultative, true);
}

void GameObject::UseVisualModel(std::int32_t visual)
{
    if (const char* file = WorldObjectRows::VisualSceneFile(visual))
    {
        m_modelFile = file;
    }
}
