#include "Game/Objects/Characters/AIScripts/AISDefault.h"

#include "Core/Application/Application.h"
#include "Core/Device/Device.h"
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Controllers/v2Controller.h"
#include "Game/Helpers/VisualFXManager.h"
#include "Game/Objects/Characters/AI/LuaIds.h"
#include "Game/Objects/Characters/AIScripts/AISExternal.h"
#include "Game/Objects/Characters/AIScripts/AISFaery.h"
#include "Game/Objects/Characters/AIScripts/AISMonster.h"
#include "Game/Objects/Characters/AIScripts/AISPlayer.h"
#include "Game/Objects/Characters/Character.h"
#include "Modules/PathFinding/PFFloor.h"
#include "Modules/PathFinding/PFWorld.h"
#include "Utils/Singleton.h"

#include "ferrix/os/Printer.h"

#include <cstring>

namespace lua = sfc::script::lua;

namespace
{

constexpr std::int32_t MOVE_MODE_WALKING = 1;
constexpr std::int32_t NO_SOUND = -1;

/// The footstep row of the floor-type text of the navigation floor under c, when c's effect
/// row lets steps play floor effects; null otherwise.
const Structs::FootstepEffect* FootstepOfFloorAt(const Character& c)
{
    PFFloor* floor = nullptr;
    float height = 0.0f;
    if (!c.TriggersFloorFX() ||
        !Singleton<PFWorld>::s_inst.GetFloorHeightAt(c.GetPosition(), &height, nullptr, nullptr,
                                                     &floor, false) ||
        floor == nullptr || floor->m_typeText.empty())
    {
        return nullptr;
    }
    for (std::uint32_t row = 0; row < Arrays::FootstepEffectTable::size; ++row)
    {
        const Structs::FootstepEffect* step =
            Arrays::RowAt<Arrays::FootstepEffectTable>(static_cast<std::int32_t>(row));
        if (step != nullptr && step->Floortype != nullptr && floor->m_typeText == step->Floortype)
        {
            return step;
        }
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<CharAIScript> AISDefault::MakeBuiltIn(Kind kind, const char* file)
{
    switch (kind)
    {
        case Kind::EXTERNAL:
            return std::make_unique<AISExternal>(file);
        case Kind::MONSTER:
            return std::make_unique<AISMonster>();
        case Kind::FAERY:
            return std::make_unique<AISFaery>();
        case Kind::PLAYER:
            return std::make_unique<AISPlayer>();
        case Kind::PLAYER_TOUCH:
            return std::make_unique<AISPlayerIPhone>();
        default:
            return std::make_unique<AISDefault>();
    }
}

// ---- Helpers ----

v2Controller* AISDefault::Controller() const
{
    return m_character != nullptr ? m_character->GetController() : nullptr;
}

void AISDefault::DropTarget()
{
    m_character->AI_SetTarget(nullptr, false);
    m_character->AI_SyncLastTarget();
    m_character->m_targetSeeking = false;
}

bool AISDefault::HasNoPath() const
{
    return !m_character->m_pfObject.HasPath();
}

void AISDefault::WalkOrDrop(const Point3D<float>& point)
{
    Character* c = m_character;
    if (!(c->SM_IsIdle(false) || c->SM_IsAttacking() || HasNoPath()))
    {
        return;
    }
    if (v2Controller* controller = Controller())
    {
        controller->Cmd_MoveTo(point);
    }
    // Without a path the move order walks straight at the point: an enemy sought out is out of
    // reach only when the character has nowhere left to walk; any other target is let go, so
    // that a use or a tap near it acts at once.
    if (HasNoPath() && !c->IsMoving() && (c->IsAtDestination() || !c->AI_IsEnemy(nullptr)))
    {
        DropTarget();
    }
}

void AISDefault::Approach()
{
    GameObject* target = m_character->AI_GetTarget();
    if (target != nullptr && m_character->AI_IsTargetSeeking())
    {
        WalkOrDrop(target->GetTargetPosition());
    }
}

// ---- Events ----

void AISDefault::OnUpdate()
{
    if (m_stuckTimeMs < STUCK_LIMIT_MS)
    {
        return;
    }
    m_stuckTimeMs = 0;
    m_character->AI_PauseUpdate(STUCK_PAUSE_MS);
    if (v2Controller* controller = Controller())
    {
        controller->Cmd_Stop();
    }
}

void AISDefault::OnCollisionBegin(GameObject* other, bool first)
{
    ++s_collisionCount;
    OnCollisionPersist(other, first);
}

void AISDefault::OnCollisionEnd(GameObject*, bool)
{
    --s_collisionCount;
}

void AISDefault::OnCollisionPersist(GameObject* other, bool first)
{
    Character* c = m_character;
    if (other == nullptr || !c->SM_IsMoving(false) || other == c->AI_GetTarget())
    {
        return;
    }
    if (other->IsCharacter() && !c->IsPlayer())
    {
        GameObject* target = c->AI_GetTarget();
        Character* master = c->AI_GetMaster();
        if ((master == nullptr || target != master) && c->AI_IsEnemy(other))
        {
            c->AI_SetTarget(other, false);
            return;
        }
    }
    else if (other->IsCharacter() && c->AI_IsEnemy(other))
    {
        c->CancelSneaking();  // a sneaking player gives itself away by bumping into an enemy
    }
    const bool pushable = other->IsCharacter() || other->GetType() == ObjectBase::GO_DOOR;
    const Application& app = Singleton<Application>::s_inst;
    if (first && pushable && !c->AI_IsPaused() && app.m_frameCount != m_stuckFrame)
    {
        m_stuckFrame = app.m_frameCount;
        m_stuckTimeMs += static_cast<std::int32_t>(app.GetDt());
    }
}

void AISDefault::OnTargetInMeleeRange()
{
    Character* c = m_character;
    v2Controller* controller = Controller();
    if (controller == nullptr)
    {
        return;
    }
    if (c->AI_IsEnemy(nullptr))
    {
        controller->Cmd_Stop();
        controller->Cmd_Attack(c->AI_GetTarget());
    }
    else if (c->AI_IsInInteractionRange(nullptr))
    {
        controller->Cmd_Stop();
        c->AI_InteractWith(nullptr);
    }
}

void AISDefault::OnTargetInRangedRange()
{
    Character* c = m_character;
    v2Controller* controller = Controller();
    if (controller != nullptr && c->AI_IsEnemy(nullptr))
    {
        controller->Cmd_Stop();
        controller->Cmd_Attack(c->AI_GetTarget());
        return;
    }
    Approach();
}

void AISDefault::OnTargetOutOfRange()
{
    Approach();
}

void AISDefault::OnTargetInCloseRange()
{
    Character* c = m_character;
    GameObject* target = c->AI_GetTarget();
    if (target == nullptr)
    {
        return;
    }
    if (c->AI_IsEnemy(nullptr))
    {
        if (c->AI_IsTargetSeeking())
        {
            // A step straight away from the target, as far as it stands.
            const Point3D<float> own = c->GetTargetPosition();
            WalkOrDrop(own + (own - target->GetTargetPosition()));
        }
        return;
    }
    if (c->AI_IsInInteractionRange(nullptr))
    {
        if (v2Controller* controller = Controller())
        {
            controller->Cmd_Stop();
        }
        c->AI_InteractWith(nullptr);
    }
    else if (HasNoPath())
    {
        WalkOrDrop(target->GetTargetPosition());
    }
}

void AISDefault::OnInteract()
{
    Character* c = m_character;
    GameObject* target = c->AI_GetTarget();
    if (target == nullptr ||
        (target->IsCharacter() && static_cast<Character*>(target)->IsMonster()))
    {
        return;
    }
    target->Interact(c);
    const bool keeps =
        target->IsCharacter() && (static_cast<Character*>(target)->HasTalkQuestMarker() ||
                                  static_cast<Character*>(target)->IsMerchant());
    if (!keeps)
    {
        c->AI_SetTarget(nullptr, false);
        c->AI_SyncLastTarget();
    }
}

bool AISDefault::OnAttack(int, int, bool offHand)
{
    Character* c = m_character;
    if (Character* target = c->AI_GetTargetAsCharacter())
    {
        Character::AttackResult result;
        Character::F_MeleeAttack(result, c, target, offHand, false);
        Character::F_ApplyResult(result, c, target, false);
        return true;
    }
    if (GameObject* object = c->AI_GetTarget())
    {
        object->Interact(c);
    }
    return true;
}

// ---- Lua reports ----

void AISDefault::InitVCB()
{
    m_callbackFlags = (IsInVFTable("OnTargetHit") ? CB_TARGET_HIT : 0u) |
                      (IsInVFTable("OnTargetMissed") ? CB_TARGET_MISSED : 0u);
}

void AISDefault::OnScriptTimer(unsigned long id)
{
    if (!lua_ids::Fits(id))
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                  "AI script %s: timer id %lu refused, beyond a Lua number",
                                  m_scriptName.c_str(), id);
        return;
    }
    lua::Arguments arguments;
    arguments.add().setNumber(static_cast<float>(id));
    (void)CallReported("OnTimer", arguments);
}

void AISDefault::OnAnimEvent(const char* name)
{
    lua::Arguments arguments;
    arguments.add().setString(name);
    arguments.add().setNumber(
        m_character != nullptr ? static_cast<float>(m_character->ANIM_GetEventDelay()) : 0.0f);
    (void)CallReported("OnAnimEvent", arguments);
    if (m_character == nullptr || name == nullptr)
    {
        return;
    }
    const bool left = std::strcmp(name, "step_left") == 0;
    if (left || std::strcmp(name, "step_right") == 0)
    {
        Step(left ? m_character->GetLeftFootPosition() : m_character->GetRightFootPosition());
    }
}

void AISDefault::Step(const Point3D<float>& foot) const
{
    const Character& c = *m_character;
    VisualFXManager& effects = Singleton<VisualFXManager>::s_inst;
    effects.PlayAnimFXSet(c.GetFXFootprint(), foot, nullptr, nullptr);
    const Structs::FootstepEffect* step = FootstepOfFloorAt(c);
    if (step == nullptr)
    {
        return;
    }
    effects.PlayAnimFXSet(step->Effect, foot, nullptr, nullptr);
    ZellSoundManager* sounds = ZellSoundManager::GetInstance();
    if (sounds == nullptr || !Device::IsHighPerformance())
    {
        return;
    }
    const bool walking = c.m_moveMode == MOVE_MODE_WALKING && step->WalkSoundSize > 0;
    const std::int32_t sound = walking                  ? step->WalkSound[0]
                               : step->RunSoundSize > 0 ? step->RunSound[0]
                                                        : NO_SOUND;
    if (sound != NO_SOUND)
    {
        (void)sounds->Play3D(sound, ferrix::core::vector3d<float>(foot.x, foot.y, foot.z), false, 1,
                             -1.0f, -1.0f);
    }
}

void AISDefault::OnCombatResults(Character* attacker, Character* victim, void* result)
{
    const auto* outcome = static_cast<const Character::AttackResult*>(result);
    const bool missed = outcome != nullptr && (outcome->Has(Character::RESULT_MISS) ||
                                               outcome->Has(Character::RESULT_DODGE));
    const std::uint32_t flag = missed ? CB_TARGET_MISSED : CB_TARGET_HIT;
    if ((m_callbackFlags & flag) == 0)
    {
        return;
    }
    lua::Arguments arguments;
    arguments.add().setUserData(attacker);
    arguments.add().setUserData(victim);
    (void)CallReported(missed ? "OnTargetMissed" : "OnTargetHit", arguments);
}
