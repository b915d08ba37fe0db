#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Cameras/CameraLevel.h"
#include "Game/Controllers/v2Controller.h"
#include "Game/Helpers/ObjectSearcher.h"
#include "Game/Helpers/VisualFXManager.h"
#include "Game/Level/Level.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Projectiles/ProjectileManager.h"
#include "Game/ObjectsSub/CharAI.h"
#include "Online/messages/GameMessages.h"
#include "Utils/Assert.h"
#include "Utils/Singleton.h"

#include "ferrix/os/Printer.h"

#include <cstring>
#include <numbers>
#include <string>
#include <string_view>

// What the AI does when told to attack or to interact, and how it turns the animator's
// notifications into blows, shots, effects, sounds and combo chains. The target search walks
// the object lists of the active rooms: characters that are living enemies and objects that can
// be attacked. While the player steers, only a quarter circle in front counts, nearest first;
// otherwise every direction counts, the one needing the least turn first.

namespace
{

constexpr float CONE_HALF_ANGLE = std::numbers::pi_v<float> / 4.0f;
constexpr float FULL_CIRCLE = 2.0f * std::numbers::pi_v<float>;
constexpr int INTERACTION_ATTACK = 8;
constexpr int INTERACTION_NOW_A = -1;
constexpr int INTERACTION_NOW_B = -2;
constexpr int EVENT_ATTACK_STEP_DONE = 27;
constexpr std::string_view ATTACK_RANGED = "attack_ranged";
constexpr std::string_view ATTACK_MAINHAND = "attack_mainhand";
constexpr std::string_view ATTACK_OFFHAND = "attack_offhand";
constexpr std::string_view DO_SKILL = "do_skill";
constexpr std::string_view DO_SPELL = "do_spell";
constexpr std::string_view INTERACT = "interact";
constexpr std::string_view CAMERA = "camera";

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

// ---- Target search ----

GameObject* CharAI::SearchAttackTarget(float radius) const
{
    ObjectManager* manager = ObjectManager::GetInstance();
    if (manager == nullptr)
    {
        return nullptr;
    }
    const bool steering = m_owner->IsHeadingValid();
    ObjectSearcher::TargetList search(
        m_owner, ObjectSearcher::CHARACTER_FILTER_ENEMY, ObjectSearcher::OBJECT_FILTER_ATTACKABLE,
        steering ? ObjectSearcher::SORT_CLOSEST : ObjectSearcher::SORT_FRONTAL);
    ObjectSearcher::RoomObjectList rooms(manager->GetRoomObjectsList());
    search.Search(radius, steering ? CONE_HALF_ANGLE : FULL_CIRCLE, rooms);
    return search.IsEmpty() ? nullptr : static_cast<GameObject*>(search.GetTop()->object);
}

bool CharAI::AttackDelayPending() const
{
    return m_owner->IsDead() ||
           (m_owner->m_conditionFlags & CharStateMachine::COND_ATTACK_DELAY) != 0;
}

// ---- Attacks ----

void CharAI::AI_DoMeleeAttack(GameObject* target, bool selectOnly)
{
    Character* c = m_owner;
    if (AttackDelayPending())
    {
        return;
    }
    if (c->CanRangeAttack())
    {
        AI_DoRangeAttack(target, selectOnly);
        return;
    }
    if (c->SM_IsAttacking())
    {
        if (m_attackBreakable)
        {
            return;
        }
        m_comboRequested = true;
        GameObject* current = AI_GetTarget();
        const bool keep = !c->IsHeadingValid() && current != nullptr && AI_CanAttack(current) &&
                          !current->IsDead();
        if (!keep)
        {
            if (GameObject* found = SearchAttackTarget(0.0f))
            {
                AI_SetTarget(found, false);
            }
        }
        return;
    }
    m_comboRequested = false;
    if (target != nullptr)
    {
        AI_SetTarget(target, selectOnly);
    }
    else if (GameObject* found = SearchAttackTarget(0.0f))
    {
        AI_SetTarget(found, false);
    }
    GameObject* interest = c->GetObjectOfInterest();
    if (AI_GetTarget() == nullptr && interest != nullptr && !c->IsHeadingValid() &&
        interest->GetInteractionType(c) == INTERACTION_ATTACK)
    {
        m_targetSeeking = true;
        AI_SetTarget(interest, false);
        AI_SyncLastTarget();
    }
    if (selectOnly)
    {
        return;
    }
    GameObject* chosen = AI_GetTarget();
    if (chosen != nullptr && !AI_IsInMeleeRange(chosen))
    {
        return;
    }
    c->SM_SetAttackState(chosen, false);
}

void CharAI::AI_DoRangeAttack(GameObject* target, bool selectOnly)
{
    Character* c = m_owner;
    if (AttackDelayPending())
    {
        return;
    }
    int min = 0;
    int max = 0;
    int projectile = -1;
    if (!c->CanRangeAttack(min, max, projectile))
    {
        AI_DoMeleeAttack(target, selectOnly);
        return;
    }
    const auto range = static_cast<float>(max);
    if (c->SM_IsAttacking())
    {
        if (m_attackBreakable)
        {
            return;
        }
        GameObject* current = AI_GetTarget();
        const bool keep = !c->IsHeadingValid() && current != nullptr && AI_CanAttack(current) &&
                          !current->IsDead();
        if (!keep)
        {
            if (GameObject* found = SearchAttackTarget(range))
            {
                AI_SetTarget(found, false);
            }
        }
        c->LookAt(AI_GetTarget());
        return;
    }
    m_comboRequested = false;
    if (target != nullptr)
    {
        c->LookAt(target);
    }
    else if (GameObject* found = SearchAttackTarget(range))
    {
        AI_SetTarget(found, false);
        c->LookAt(found);
    }
    if (!selectOnly)
    {
        c->SM_SetAttackState(nullptr, false);
    }
}

// ---- Interaction ----

void CharAI::AI_InteractWith(GameObject* object)
{
    Character* c = m_owner;
    if (c->IsDead())
    {
        return;
    }
    if (object != nullptr)
    {
        AI_SetTarget(object, false);
    }
    GameObject* target = AI_GetTarget();
    if (target == nullptr || m_interacting || !OnPreInteract())
    {
        return;
    }
    const int type = target->GetInteractionType(c);
    m_interacting = true;
    if (type != INTERACTION_NOW_A && type != INTERACTION_NOW_B)
    {
        c->SM_SetInteractState(type, true, target, false);
        if (!c->SM_IsInteracting())
        {
            // Refused (the hero was busy): a later request may interact with the same target.
            m_interacting = false;
            return;
        }
    }
    if (m_script != nullptr)
    {
        m_script->OnInteract();
    }
}

// ---- Projectiles ----

int CharAI::_HandleProjectile(Projectile* p, void*)
{
    ASSERT(p != nullptr && "p");
    auto* self = p != nullptr && p->GetOwner() != nullptr && p->GetOwner()->IsCharacter()
                     ? static_cast<Character*>(p->GetOwner())
                     : nullptr;
    ASSERT(self != nullptr && "self");
    if (self == nullptr)
    {
        return 0;
    }
    GameObject* hit = p->GetHitObject();
    if (CharAIScript* script = self->AI_GetScript())
    {
        script->OnProjectileHit(hit);
    }
    if (hit == nullptr)
    {
        return 0;
    }
    if (hit->IsCharacter())
    {
        Character::AttackResult result;
        auto* defender = static_cast<Character*>(hit);
        Character::F_MeleeAttack(result, self, defender, false, !p->GetRowFlag());
        Character::F_ApplyResult(result, self, defender, false);
        return result.Has(Character::RESULT_MISS) || result.Has(Character::RESULT_DODGE) ? 1 : 0;
    }
    if (hit->GetInteractionType(self) == INTERACTION_ATTACK)
    {
        hit->Interact(p);
    }
    return 0;
}

// ---- Animation events ----

bool CharAI::_OnAnimEvent(const char* name)
{
    Character* c = m_owner;
    if (name == nullptr)
    {
        return true;
    }
    const std::string_view text(name);
    if (StartsWith(text, "ev_"))
    {
        if (m_script != nullptr)
        {
            m_script->OnAnimEvent(name + 3);
        }
        return true;
    }
    if (StartsWith(text, "an_"))
    {
        _ParseObjectAnimEvent(name + 3);
        return true;
    }
    if (StartsWith(text, "fx_"))
    {
        const int set = Arrays::GetMemberIDByString<Arrays::AnimatedEffectTable>(name + 3);
        if (set >= 0)
        {
            Singleton<VisualFXManager>::s_inst.PlayAnimFXSet(set, c->GetTargetPosition(), nullptr,
                                                             nullptr);
        }
        return true;
    }
    if (StartsWith(text, "sfx_"))
    {
        const int sound = Arrays::GetMemberIDByString<Arrays::Sounds>(name + 4);
        ZellSoundManager* sounds = ZellSoundManager::GetInstance();
        if (sound >= 0 && sounds != nullptr)
        {
            (void)sounds->Play3D(sound, c->GetTargetPosition().toVector(), false, 1, -1.0f, -1.0f);
        }
        return true;
    }
    int min = 0;
    int max = 0;
    int projectile = -1;
    switch (c->SM_GetState())
    {
        case CharStateMachine::STATE_ATTACK:
            if (c->CanRangeAttack(min, max, projectile))
            {
                if (text == ATTACK_RANGED || text == ATTACK_MAINHAND || text == DO_SKILL)
                {
                    (void)Singleton<ProjectileManager>::s_inst.Spawn(projectile, c, nullptr,
                                                                     &CharAI::_HandleProjectile,
                                                                     nullptr, nullptr, false);
                }
            }
            else if ((text == ATTACK_MAINHAND || text == ATTACK_OFFHAND) && m_script != nullptr)
            {
                m_script->OnAttack(m_attackStep, c->ANIM_GetStepIndex() - 1,
                                   text == ATTACK_OFFHAND);
            }
            break;
        case CharStateMachine::STATE_INTERACT:
            if (text == INTERACT && m_script != nullptr)
            {
                m_script->OnInteract();
            }
            break;
        case CharStateMachine::STATE_SKILL:
        case CharStateMachine::STATE_CAST:
            if (text == (c->SM_IsCasting() ? DO_SPELL : DO_SKILL))
            {
                OnSkillAnimEvent(c->SM_IsCasting());
            }
            break;
        default:
            break;
    }
    return true;
}

void CharAI::_ParseObjectAnimEvent(const char* text)
{
    const char* slash = text != nullptr ? std::strchr(text, '/') : nullptr;
    if (slash == nullptr)
    {
        return;
    }
    const auto length = static_cast<std::size_t>(slash - text);
    if (length >= MAX_ANIM_OBJECT_NAME)
    {
        ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                  "animation event of %s: object name of %zu characters refused",
                                  m_owner->GetName().c_str(), length);
        return;
    }
    const std::string object(text, length);
    const char* animation = slash + 1;
    if (object == CAMERA)
    {
        const Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
        CameraLevel* camera = level != nullptr ? level->m_camera.get() : nullptr;
        if (camera != nullptr && camera->CanPlayShakeAnim(m_owner))
        {
            camera->PlayAnim(Arrays::GetMemberIDByString<Arrays::AnimDict>(animation), 0, true);
        }
        return;
    }
    ObjectManager* manager = ObjectManager::GetInstance();
    GameObject* found =
        manager != nullptr
            ? static_cast<GameObject*>(manager->GetObjectByName(object.c_str(), -1, false, nullptr))
            : nullptr;
    if (found == nullptr)
    {
        return;
    }
    if (found->IsCharacter())
    {
        static_cast<Character*>(found)->ANIM_Set(
            Arrays::GetMemberIDByString<Arrays::AnimTable>(animation));
        return;
    }
    (void)found->PlayVisualClip(animation, false);
}

// ---- Step notifications ----

bool CharAI::_OnAnimStepBegin()
{
    Character* c = m_owner;
    switch (c->SM_GetState())
    {
        case CharStateMachine::STATE_MOVE:
            _OnAnimStepBegin_Move();
            break;
        case CharStateMachine::STATE_ATTACK:
            _OnAnimStepBegin_Attack();
            break;
        case CharStateMachine::STATE_SKILL:
        case CharStateMachine::STATE_CAST:
            if (c->ANIM_GetDepth() == 1 && c->ANIM_GetStepIndex() == 0)
            {
                m_loopReached = true;
                if (m_loopStopRequested)
                {
                    c->ANIM_StopLoop(true);
                }
            }
            break;
        default:
            break;
    }
    return true;
}

bool CharAI::_OnAnimStepEnd()
{
    Character* c = m_owner;
    switch (c->SM_GetState())
    {
        case CharStateMachine::STATE_ATTACK:
            _OnAnimStepEnd_Attack();
            break;
        case CharStateMachine::STATE_SKILL:
        case CharStateMachine::STATE_CAST:
            if (c->ANIM_GetDepth() == 1 && c->ANIM_GetStepIndex() == 0 && m_loopStopRequested)
            {
                c->ANIM_StopLoop(true);
            }
            break;
        default:
            break;
    }
    return true;
}

void CharAI::_OnAnimStepBegin_Move()
{
    Character* c = m_owner;
    GameObject* target = AI_GetTarget();
    if (target == nullptr || !AI_IsTargetSeeking())
    {
        return;
    }
    const Point3D<float> d = target->GetTargetPosition() - c->GetPosition();
    if (d.dot(d) >= AI_GetMeleeRadiusSq())
    {
        if (v2Controller* controller = c->GetController())
        {
            controller->Cmd_MoveTo(target);
        }
    }
}

void CharAI::_OnAnimStepBegin_Attack()
{
    Character* c = m_owner;
    const std::int32_t step = c->ANIM_GetStepIndex();
    v2Controller* controller = c->GetController();
    if (c->ANIM_GetDepth() == 0)
    {
        m_attackStep = step;
        c->RaiseEvent(CharStateMachine::EVENT_ATTACK_STEP,
                      reinterpret_cast<void*>(static_cast<std::intptr_t>(step)));
        return;
    }
    if (step == 0)
    {
        m_attackBreakable = true;
        if (controller != nullptr)
        {
            controller->Cmd_LookAt(AI_GetTarget());
        }
        m_attackLastStep = false;
        if (m_script != nullptr)
        {
            (void)m_script->OnPreAttack(m_attackStep);
        }
        return;
    }
    const bool last = static_cast<std::uint32_t>(step) + 1 >= c->ANIM_GetStepCount();
    m_attackBreakable = last;
    m_attackLastStep = last;
    if (controller != nullptr)
    {
        controller->Cmd_LookAt(AI_GetTarget());
    }
}

void CharAI::_OnAnimStepEnd_Attack()
{
    Character* c = m_owner;
    if (!c->HasComboAttack())
    {
        return;
    }
    const std::int32_t step = c->ANIM_GetStepIndex();
    const std::uint32_t count = c->ANIM_GetStepCount();
    const bool last = static_cast<std::uint32_t>(step) + 1 >= count;
    if (c->ANIM_GetDepth() == 0)
    {
        const bool combo = m_comboRequested;
        m_comboRequested = false;
        if (!last)
        {
            if (!combo && !c->CanRangeAttack())
            {
                _ClearNonStickyTarget();
                c->ANIM_SetStep(count);
            }
            c->RaiseEvent(EVENT_ATTACK_STEP_DONE, nullptr);
            return;
        }
        if (combo)
        {
            c->ANIM_SetStep(0);
        }
        else
        {
            _ClearNonStickyTarget();
        }
        c->RaiseEvent(EVENT_ATTACK_STEP_DONE, nullptr);
        c->RaiseEvent(CharStateMachine::EVENT_ATTACK_SEQUENCE_END, nullptr);
        return;
    }
    GameObject* target = AI_GetTarget();
    const bool beforeLast = static_cast<std::uint32_t>(step) + 2 == count;
    GameObject* interest = c->GetObjectOfInterest();
    const bool interestAttackable =
        interest != nullptr && interest->GetInteractionType(c) == INTERACTION_ATTACK;
    if (beforeLast &&
        ((target != nullptr && !target->IsDead()) || (target == nullptr && !interestAttackable)))
    {
        c->ANIM_SkipNextStep();
        return;
    }
    m_comboRequested = false;
}
