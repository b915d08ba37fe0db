#include "Game/Objects/Characters/Character.h"

#include "Core/Application/Application.h"
#include "Core/Device/Device.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Data/PyData/WorldObjectRows.h"
#include "Data/Text/StringManager.h"
#include "Game/Helpers/ObjectSearcher.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Items/ItemObject.h"
#include "Game/Objects/Characters/Character_NetStruct.h"
#include "Game/Objects/Characters/PlayerCharacterName.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "Game/ObjectsSub/Anchors/AnchorForward.h"
#include "Game/ObjectsSub/Physical/POCharacter.h"
#include "Game/ObjectsSub/Physical/PODecor.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Modules/PathFinding/PFWorld.h"
#include "Utils/Assert.h"
#include "Utils/Random.h"
#include "Utils/Singleton.h"

#include "ferrix/os/Printer.h"
#include "ferrix/scene/ISceneNode.h"

#include <cstring>

namespace
{

/// The camera anchor of characters: most lead, lead step per update, threshold (world units).
/// The level camera shows about 930 x 620 units around the hero and trails a walking hero by
/// about 64 units; a lead a little longer keeps the hero in the middle third of the view with a
/// little more of the way ahead in sight.
constexpr float ANCHOR_MAX_DISTANCE = 96.0f;
constexpr float ANCHOR_STEP = 2.55f;
constexpr float ANCHOR_THRESHOLD = 0.5f;
/// The name that makes an undecided character a player.
/// Combo animation templates have this type.
constexpr std::int32_t ANIM_TYPE_COMBO = 1;

/// row when it lies in Table, else fallback.
template <class Table>
std::int32_t Clamped(std::int32_t row, std::int32_t fallback)
{
    return Arrays::RowAt<Table>(row) != nullptr ? row : fallback;
}

}  // namespace

Character::Character(GO_IDS type)
    : GameObject(type),
      m_netOut(std::make_unique<NetStructCharacter>()),
      m_netIn(std::make_unique<NetStructCharacter>())
{
    m_levelSave = true;
    m_netKind = NET_KIND;
    m_outgoingNetStruct = m_netOut.get();
    m_incomingNetStruct = m_netIn.get();
    m_validateHeading = true;
    setUpdating(true);
    GetTargetList().SetRefObject(this);
    AttachController(std::make_unique<v2Controller>(this));
    CharTimers::SetCharacter(this);
    CharAI::SetCharacter(this);
    CharAnimator::SetCharacter(this);
    CharStateMachine::SetCharacter(this);
    CharProperties::SetCharacter(this);
    for (std::int32_t id = 0; id < STATE_COUNT; ++id)
    {
        RegisterState(id);
    }
}

Character::~Character()
{
    // While every part of the character still exists: the script's end and the aggro of
    // others toward it.
    OnTerminate();
    Clean();
}

void Character::DeclareProperties()
{
    GameObject::DeclareProperties();
    AddProperty("charpropsname", m_charPropsName, std::string());
    AddProperty("char_template", m_charTemplate, std::string());
    AddProperty("ai_state", m_aiState, std::string());
    AddProperty("ai_state_visible", m_aiStateVisible, true);
    AddProperty("starting_waypoint", m_startingWaypoint, std::string());
    AddProperty("char_group", m_charGroup, std::string());
    AddProperty("char_group_role", m_charGroupRole, std::string());
    AddProperty("auto_spawn", m_autoSpawn, true);
    AddProperty("spawn_delay", m_spawnDelay, Point2D<int>(0, 0));
    AddProperty("spawn_view_radius", m_spawnViewRadius, 0.0f);
}

// ---- Kinds ----

std::int32_t Character::AIType() const
{
    const Structs::AIProps* ai = GetCharAI();
    return ai != nullptr ? ai->Type : -1;
}

std::uint32_t Character::AIFlags() const
{
    const Structs::AIProps* ai = GetCharAI();
    return ai != nullptr ? ai->Flags : 0;
}

bool Character::IsPlayer() const
{
    const std::int32_t type = AIType();
    return type == AI_PLAYER ||
           (type == AI_UNDECIDED && m_name.rfind(PLAYER_CHARACTER_PREFIX, 0) == 0);
}

bool Character::IsNPC() const
{
    const std::int32_t type = AIType();
    return type == AI_VILLAGER || type == AI_MERCHANT || type == AI_CLEANER;
}

int Character::GetPreSetAIState() const
{
    if (m_aiState == "Limbus")
    {
        return STATE_LIMBUS;
    }
    return m_aiState == "PreSpawn" ? STATE_PRESPAWN : STATE_IDLE;
}

// ---- Design rows ----

std::int32_t Character::GetCharAIId() const
{
    return Clamped<Arrays::AITable>(PROPS_Get(PROP_AI), DEFAULT_AI_ROW);
}

const Structs::AIProps* Character::GetCharAI() const
{
    return Arrays::RowAt<Arrays::AITable>(GetCharAIId());
}

std::int32_t Character::GetCharAIFactionId() const
{
    return Clamped<Arrays::AIFactionTable>(PROPS_Get(PROP_AI_FACTION), DEFAULT_FACTION_ROW);
}

std::int32_t Character::GetCharAnimTableId() const
{
    return Clamped<Arrays::CharAnimTable>(PROPS_Get(PROP_ANIM_TABLE), DEFAULT_ANIM_ROW);
}

const Structs::CharAnim* Character::GetCharAnimTable() const
{
    return Arrays::RowAt<Arrays::CharAnimTable>(GetCharAnimTableId());
}

const char* Character::GetCharModelName() const
{
    std::int32_t row = PROPS_Get(PROP_MODEL_FILE);
    if (Arrays::RowAt<Arrays::ModelDict>(row) == nullptr)
    {
        return nullptr;
    }
    if (AIType() == AI_FAERY && AI_GetMaster() != nullptr)
    {
        const auto* master = static_cast<const Character*>(AI_GetMaster());
        const Structs::Faery* faery =
            master->GetCharFaery(static_cast<std::int32_t>(master->SG_GetCurrentFaerieId(-1)));
        if (faery == nullptr || faery->ModelFile < 0)
        {
            return nullptr;
        }
        row = faery->ModelFile;
    }
    const PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
    if (IsPlayer() && !Device::IsHighPerformance() &&
        (players == nullptr || !players->IsLocalPlayer(this)))
    {
        const std::int32_t reduced = ReducedModelRow(m_charPropsId);
        ASSERT(reduced >= 0 && "false");
        const Structs::ColladaFile* file = Arrays::RowAt<Arrays::ModelDict>(reduced);
        if (file != nullptr)
        {
            return file->Name;
        }
    }
    const Structs::ColladaFile* file = Arrays::RowAt<Arrays::ModelDict>(row);
    return file != nullptr ? file->Name : nullptr;
}

std::int32_t Character::GetCharUniqueAnimSetId() const
{
    return (GetCharAnimTableId() * 256) | PROPS_Get(PROP_SKILL_TREE);
}

bool Character::HasComboAttack() const
{
    const Structs::CharAnim* anim = GetCharAnimTable();
    const Structs::AnimTpl* attack =
        anim != nullptr ? Arrays::RowAt<Arrays::AnimTable>(anim->Attack) : nullptr;
    return attack != nullptr && attack->Type == ANIM_TYPE_COMBO;
}

const Structs::CharSounds* Character::GetCharSounds() const
{
    return Arrays::RowAt<Arrays::CharSoundsTable>(
        Clamped<Arrays::CharSoundsTable>(PROPS_Get(PROP_SOUNDS), DEFAULT_SOUNDS_ROW));
}

namespace
{

const Structs::CharEffect* EffectsOf(std::int32_t row)
{
    return Arrays::RowAt<Arrays::CharEffectTable>(
        Clamped<Arrays::CharEffectTable>(row, Character::DEFAULT_EFFECTS_ROW));
}

}  // namespace

std::int32_t Character::GetFXBlood() const
{
    const Structs::CharEffect* fx = EffectsOf(PROPS_Get(PROP_EFFECTS));
    return fx != nullptr ? fx->BloodEffect : -1;
}

std::int32_t Character::GetFXBloodDeath() const
{
    const Structs::CharEffect* fx = EffectsOf(PROPS_Get(PROP_EFFECTS));
    return fx != nullptr ? fx->BloodDeathEffect : -1;
}

std::int32_t Character::GetFXFootprint() const
{
    const Structs::CharEffect* fx = EffectsOf(PROPS_Get(PROP_EFFECTS));
    return fx != nullptr ? fx->FootprintEffect : -1;
}

bool Character::TriggersFloorFX() const
{
    const Structs::CharEffect* fx = EffectsOf(PROPS_Get(PROP_EFFECTS));
    return fx != nullptr && fx->TriggerFloorFX;
}

Point3D<float> Character::FootPosition(const char* node) const
{
    const VisualObject* visual = GetVisualObject();
    const ferrix::scene::ISceneNode* foot =
        visual != nullptr ? visual->GetSpecificNode(node) : nullptr;
    return foot != nullptr ? Point3D<float>(foot->getAbsolutePosition()) : GetTargetPosition();
}

Point3D<float> Character::GetLeftFootPosition() const
{
    return FootPosition("Bip01_L_Foot");
}

Point3D<float> Character::GetRightFootPosition() const
{
    return FootPosition("Bip01_R_Foot");
}

std::int32_t Character::GetAttackDelay() const
{
    const Structs::AIProps* ai = GetCharAI();
    return ai != nullptr ? ai->AttackDelay : 0;
}

std::int32_t Character::GetRespawnDelay() const
{
    return m_isSpawned ? 0 : (PROPS_Get(PROP_RESPAWN_TIME) >> 8) * 1000;
}

const char* Character::GetClassName() const
{
    StringManager* strings = Singleton<Application>::s_inst.m_stringManager;
    const char* name =
        strings != nullptr ? strings->getString(PROPS_Get(PROP_CLASS_STRING)) : nullptr;
    return name != nullptr ? name : "";
}

bool Character::SetInitialPosition(const Point3D<float>& point)
{
    m_initialPosition = point;
    float height = 0.0f;
    if (!Singleton<PFWorld>::s_inst.GetFloorHeightAt(point, &height, nullptr, nullptr, nullptr,
                                                     false))
    {
        return false;
    }
    m_initialPosition.z = height;
    return true;
}

void Character::DropLoot(GameObject* receiver)
{
    ItemObject::DropLootTable(GetLoot(), this, receiver, -1, false);
}

bool Character::CanRespawn() const
{
    if (m_isSpawned || PROPS_Get(PROP_RESPAWN_TIME) <= 0)
    {
        return false;
    }
    GroupInfo* group = AI_GetGroup();
    return group == nullptr || group->CanRespawn(const_cast<Character*>(this));
}

// ---- State-machine guards ----

bool Character::CSM_Attack(int, void*, int, int&)
{
    return (m_conditionFlags & COND_ATTACK_DELAY) == 0;
}

bool Character::CSM_Injured(int, void*, int, int&)
{
    return true;
}

bool Character::CSM_Interrupted(int, void*, int currentState, int&)
{
    switch (currentState)
    {
        case STATE_ATTACK:
            return m_attackBreakable;
        case STATE_SKILL:
            return (m_stateFlags & FLAG_SKILL_INTERRUPTIBLE) != 0;
        case STATE_KNOCKED_BACK:
            return (m_conditionFlags & COND_UNINTERRUPTIBLE) == 0;
        default:
            return true;
    }
}

bool Character::CSM_StoppedAttacking(int, void*, int currentState, int&)
{
    return currentState == STATE_ATTACK && m_attackLastStep;
}

bool Character::CSM_StopSkill(int, void*, int, int&)
{
    return (m_stateFlags & FLAG_SKILL_STOPS) != 0;
}

bool Character::CSM_AfterInteraction(int, void*, int, int& nextState)
{
    if (m_interactionType == INTERACTION_CARRY)
    {
        nextState = STATE_LIFTING_IDLE;
    }
    return true;
}

bool Character::CSM_Spawn(int, void*, int currentState, int&)
{
    if (currentState == STATE_LIMBUS)
    {
        return CanRespawn();
    }
    if (currentState != STATE_PRESPAWN)
    {
        return true;
    }
    const GroupInfo* group = AI_GetGroup();
    return (group == nullptr || group->CanSpawn(this)) && m_autoSpawn;
}

bool Character::CSM_CanStopInteraction(int, void*, int, int&)
{
    return m_interactionType != INTERACTION_CARRY && m_interactionType != INTERACTION_HELD;
}

// ---- Movement and presentation ----

bool Character::IsUpdatingPath() const
{
    return (SM_GetCurrentStateFlags() & FLAG_FOLLOWS_PATH) != 0;
}

bool Character::IsUpdatingPositionFromVisual() const
{
    return (SM_GetCurrentStateFlags() & FLAG_POSITION_FROM_VISUAL) != 0;
}

bool Character::IsUpdatingPositionFromPhysics() const
{
    return (SM_GetCurrentStateFlags() & FLAG_POSITION_FROM_PHYSICS) != 0;
}

bool Character::IsUpdatingRotationFromVisual() const
{
    return (SM_GetCurrentStateFlags() & FLAG_ROTATION_FROM_VISUAL) != 0;
}

bool Character::IsUpdatingRotationFromPhysics() const
{
    return (SM_GetCurrentStateFlags() & FLAG_ROTATION_FROM_PHYSICS) != 0;
}

bool Character::IsUpdatingVisualWithRotation() const
{
    return (SM_GetCurrentStateFlags() & FLAG_NO_VISUAL_ROTATION) == 0;
}

int Character::IsValidatingFloorPosition() const
{
    constexpr int NEVER = 2;
    return (SM_GetCurrentStateFlags() & FLAG_NO_FLOOR_CHECK) != 0
               ? NEVER
               : GameObject::IsValidatingFloorPosition();
}

float Character::GetRotationSpeed() const
{
    return (SM_GetCurrentStateFlags() & FLAG_NO_TURNING) != 0 ? -1.0f : PROPS_GetRotationSpeed();
}

bool Character::IsZonable() const
{
    return !IsPlayer() && !IsFaerie() && MeetCondition();
}

void Character::SetRelativeAABB(const ferrix::core::aabbox3d<float>& box, bool alreadyScaled)
{
    ferrix::core::aabbox3d<float> stored = box;
    if (!alreadyScaled)
    {
        const float scale = static_cast<float>(PROPS_Get(PROP_COLLISION_SCALE)) * 0.01f;
        stored.minEdge *= scale;
        stored.maxEdge *= scale;
    }
    GameObject::SetRelativeAABB(stored, alreadyScaled);
}

Point3D<float> Character::GetFXScale() const
{
    const float scale = static_cast<float>(GetFXScaleValue()) * 0.01f;
    return {scale, scale, scale};
}

void Character::InitPhysicalObject()
{
    PhysicalWorld* world = Singleton<Application>::s_inst.m_physicalWorld;
    std::unique_ptr<PhysicalObject> body;
    if (IsInvisibleMan())
    {
        body = std::make_unique<POFaerie>(world, this);
    }
    else if (IsStatic())
    {
        body = std::make_unique<PODecor>(world, this, CollisionRules::DECOR);
    }
    else if (IsNPC())
    {
        body = std::make_unique<POVillager>(world, this);
    }
    else if (IsPlayer())
    {
        body = std::make_unique<POPlayer>(world, this);
    }
    else if (IsFollower() || IsSummoned())
    {
        body = std::make_unique<POFollower>(world, this);
    }
    else if (IsFaerie())
    {
        body = std::make_unique<POFaerie>(world, this);
    }
    else if (IsMonster())
    {
        body = std::make_unique<POMonster>(world, this);
    }
    if (body && body->getBody() != nullptr)
    {
        body->pin();
        SetPhysicalObject(std::move(body), true);
    }
}

void Character::InitCam()
{
    SetCameraAnchorObject(std::make_unique<AnchorForward>(
        this, ANCHOR_MAX_DISTANCE, ANCHOR_STEP, ANCHOR_THRESHOLD, AnchorBase::AnchorType));
}
