#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Controllers/v2Controller.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/StateMachine/CharStateSteps.h"
#include "Game/Objects/Characters/StateMachine/CharStates.h"
#include "Game/Objects/Complex/LiftableObject.h"
#include "Utils/Singleton.h"

#include "Netlink/COnline.h"

#include <cmath>

// The movement states: standing and walking, empty-handed or carrying an object. A heading
// character moves; the end of the heading brings it back to standing.

using SM = CharStateMachine;
using namespace CharStateSteps;

namespace
{

constexpr std::uint32_t FLAGS_IDLE = 0x2380;
constexpr std::uint32_t FLAGS_MOVE = 0x23C1;
constexpr std::int32_t MOVE_NONE = 0;
constexpr std::int32_t MOVE_WALK = 1;
constexpr std::int32_t MOVE_RUN = 2;

/// Transitions shared by the standing and walking states: death and the reactions.
void RegisterHarm(CharStateMachine* sm, std::int32_t id)
{
    Register(sm, id,
             {{SM::SM_DEATH, SM::STATE_DEAD},
              {SM::SM_HURT, SM::STATE_INJURED, &Character::CSM_Injured},
              {SM::SM_KNOCK_BACK, SM::STATE_KNOCKED_BACK, &Character::CSM_Interrupted},
              {SM::SM_STUN, SM::STATE_STUNNED, &Character::CSM_Interrupted},
              {SM::SM_FEAR, SM::STATE_SCARED, &Character::CSM_Interrupted}});
}

/// The actions an empty-handed standing or walking character may start.
void RegisterActions(CharStateMachine* sm, std::int32_t id)
{
    Register(sm, id,
             {{SM::SM_INTERACT, SM::STATE_INTERACT},
              {SM::SM_ATTACK, SM::STATE_ATTACK, &Character::CSM_Attack},
              {SM::SM_SKILL, SM::STATE_SKILL},
              {SM::SM_CAST, SM::STATE_CAST},
              {SM::SM_REVIVE_OTHER, SM::STATE_REVIVING}});
}

/// Walking or running at the walking speed, with the gait's animation.
void StartGait(Character* c, CharStateMachine* sm, std::int32_t mode)
{
    const Structs::CharAnim* row = c->GetCharAnimTable();
    sm->m_moveMode = mode;
    sm->m_animSpeed = c->PROPS_GetWalkSpeed();
    if (row != nullptr)
    {
        c->ANIM_Set(mode == MOVE_RUN ? row->Run : Stance(c, row->Walk));
    }
    c->ANIM_SetSpeed(sm->m_animSpeed);
}

/// A player's gait from the stick deflection: between the two limits it does not change.
void ChooseGait(Character* c, CharStateMachine* sm)
{
    const Structs::DesignSettings* settings = Arrays::RowAt<Arrays::DesignSettingsTable>(0);
    const float walkLimit = settings != nullptr ? settings->PlayerRunToWalkPercent : 0.0f;
    const float runLimit = settings != nullptr ? settings->PlayerWalkToRunPercent : 1.0f;
    const Point3D<float>& heading = c->GetHeading();
    const float squared = heading.dot(heading);
    if (sm->m_moveMode == MOVE_RUN)
    {
        if (squared < walkLimit * walkLimit)
        {
            StartGait(c, sm, MOVE_WALK);
        }
    }
    else if (runLimit * runLimit < squared)
    {
        StartGait(c, sm, MOVE_RUN);
    }
    else if (sm->m_moveMode == MOVE_NONE)
    {
        StartGait(c, sm, MOVE_WALK);
    }
}

/// Two players who stand still this long this close walk apart.
constexpr std::int32_t CROWD_WAIT_MS = 1500;
constexpr float CROWD_DISTANCE = 150.0f;
/// Each walks this share of the overlap.
constexpr float CROWD_SHARE = 0.75f;

void MoveTo(Character* c, const Point3D<float>& point)
{
    if (v2Controller* controller = c->GetController())
    {
        controller->Cmd_MoveTo(point);
    }
}

/// A player standing still, with nowhere to go, next to another such player: both walk
/// apart. Only players who share a screen make room. A walk it has been sent on and not yet
/// begun (its path or destination is set, its heading comes with the next movement update)
/// is the player's own and is not replaced: otherwise a pair standing just within reach, whose
/// step apart is too short to walk, would swallow every walk either is sent on.
void MoveApart(Character* c)
{
    PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
    if (players == nullptr || GetOnline()->m_isOnlineGame || !c->IsPlayer() ||
        c->SM_GetTimeInState() < CROWD_WAIT_MS || !c->IsAtDestination())
    {
        return;
    }
    for (std::int32_t i = 0; i < players->GetNumPlayers(); ++i)
    {
        Character* other = players->GetPlayer(i, false).m_character;
        if (other == nullptr || other == c || other->SM_GetState() != SM::STATE_IDLE ||
            other->SM_GetTimeInState() < CROWD_WAIT_MS || !other->IsAtDestination())
        {
            continue;
        }
        const Point3D<float> apart = c->GetPosition() - other->GetPosition();
        const float squared = apart.dot(apart);
        if (squared <= 0.0f || squared >= CROWD_DISTANCE * CROWD_DISTANCE)
        {
            continue;
        }
        const float distance = std::sqrt(squared);
        const float share = (CROWD_DISTANCE - distance) * CROWD_SHARE / distance;
        MoveTo(c, c->GetPosition() + apart * share);
        MoveTo(other, other->GetPosition() - apart * share);
    }
}

/// The standing update: a heading character asks to move; standing players make room.
void StandingUpdate(Character* c)
{
    if (c->IsHeadingValid())
    {
        c->RaiseEvent(SM::EVENT_HEADING, nullptr);
        return;
    }
    MoveApart(c);
}

/// The end of a walk: no heading, or a non-player without a target at its destination.
bool WalkEnded(const Character* c)
{
    if (!c->IsHeadingValid())
    {
        return true;
    }
    return c->AI_GetTarget() == nullptr && !c->IsPlayer() && c->IsAtDestination() &&
           !c->IsRemotelyUpdated();
}

/// Putting down the carried object (event 6), entered at once.
void PutDown(CharStateMachine* sm, std::int32_t event)
{
    GameObject* object = sm->m_interactionObject;
    if (event == SM::EVENT_PUT_DOWN && object != nullptr)
    {
        sm->SM_SetInteractState(SM::INTERACTION_HELD, false, object, true);
    }
}

}  // namespace

namespace CharStateSteps
{

void DropCarried(Character* c, CharStateMachine* sm, std::int32_t next)
{
    if (next == SM::STATE_INTERACT || next == SM::STATE_LIFTING_IDLE ||
        next == SM::STATE_LIFTING_MOVE)
    {
        return;
    }
    GameObject* object = sm->m_interactionObject;
    if (object != nullptr && object->GetType() == ObjectBase::GO_LIFTABLE_OBJECT)
    {
        auto* liftable = static_cast<LiftableObject*>(object);
        if (liftable->GetCarrier() == c)
        {
            liftable->Drop();
        }
    }
    sm->m_interactionObject = ObjectHandle();
}

}  // namespace CharStateSteps

// ---- Idle ----

void CSIdle::OnInit(std::int32_t id, Character*, CharStateMachine* sm)
{
    Register(sm, id,
             {{SM::EVENT_ANIM_END, SM::STATE_IDLE},
              {SM::EVENT_ANIM_SECTION, SM::STATE_IDLE},
              {SM::SM_MOVE, SM::STATE_MOVE},
              {SM::SM_STOP, SM::STATE_IDLE}});
    RegisterActions(sm, id);
    RegisterHarm(sm, id);
}

void CSIdle::OnFocus(std::int32_t, Character* c, CharStateMachine* sm, std::int32_t, std::int32_t,
                     void*)
{
    if (sm->m_keepAnimation)
    {
        return;
    }
    sm->m_stateFlags = FLAGS_IDLE;
    if (const Structs::CharAnim* row = c->GetCharAnimTable())
    {
        c->ANIM_Set(Stance(c, row->Idle));
    }
}

void CSIdle::OnBlur(std::int32_t, Character*, CharStateMachine* sm, std::int32_t)
{
    sm->m_keepAnimation = false;
}

void CSIdle::OnUpdate(std::int32_t, Character* c, CharStateMachine*)
{
    StandingUpdate(c);
}

// ---- Move ----

void CSMove::OnInit(std::int32_t id, Character*, CharStateMachine* sm)
{
    Register(sm, id, {{SM::EVENT_MOVEMENT_STOPPED, SM::STATE_IDLE}});
    RegisterActions(sm, id);
    RegisterHarm(sm, id);
}

void CSMove::OnFocus(std::int32_t, Character* c, CharStateMachine* sm, std::int32_t, std::int32_t,
                     void*)
{
    sm->m_stateFlags = FLAGS_MOVE;
    sm->m_moveMode = MOVE_NONE;
    if (c->IsPlayer())
    {
        ChooseGait(c, sm);
    }
    else
    {
        StartGait(c, sm, MOVE_WALK);
    }
    Unpin(c);
}

void CSMove::OnUpdate(std::int32_t, Character* c, CharStateMachine* sm)
{
    if (WalkEnded(c))
    {
        c->RaiseEvent(SM::EVENT_MOVEMENT_STOPPED, nullptr);
        return;
    }
    if (c->IsPlayer())
    {
        ChooseGait(c, sm);
    }
    else if (sm->m_moveMode == MOVE_NONE)
    {
        StartGait(c, sm, MOVE_WALK);
    }
    FollowSpeed(c, sm, c->PROPS_GetWalkSpeed());
}

void CSMove::OnBlur(std::int32_t, Character* c, CharStateMachine*, std::int32_t)
{
    c->Stop();
    Pin(c);
}

// ---- Lifting idle ----

void CSLiftingIdle::OnInit(std::int32_t id, Character*, CharStateMachine* sm)
{
    Register(sm, id,
             {{SM::EVENT_ANIM_END, SM::STATE_LIFTING_IDLE},
              {SM::EVENT_ANIM_SECTION, SM::STATE_LIFTING_IDLE},
              {SM::SM_MOVE, SM::STATE_LIFTING_MOVE},
              {SM::SM_STOP, SM::STATE_LIFTING_IDLE}});
    RegisterHarm(sm, id);
}

void CSLiftingIdle::OnFocus(std::int32_t, Character* c, CharStateMachine* sm, std::int32_t,
                            std::int32_t, void*)
{
    sm->m_stateFlags = FLAGS_IDLE;
    if (const Structs::CharAnim* row = c->GetCharAnimTable())
    {
        c->ANIM_Set(row->LiftIdle);
    }
}

void CSLiftingIdle::OnUpdate(std::int32_t, Character* c, CharStateMachine*)
{
    StandingUpdate(c);
}

void CSLiftingIdle::OnEvent(std::int32_t, Character*, CharStateMachine* sm, std::int32_t event,
                            void*)
{
    PutDown(sm, event);
}

void CSLiftingIdle::OnBlur(std::int32_t, Character* c, CharStateMachine* sm, std::int32_t next)
{
    DropCarried(c, sm, next);
}

// ---- Lifting move ----

void CSLiftingMove::OnInit(std::int32_t id, Character*, CharStateMachine* sm)
{
    Register(sm, id, {{SM::EVENT_MOVEMENT_STOPPED, SM::STATE_LIFTING_IDLE}});
    RegisterHarm(sm, id);
}

void CSLiftingMove::OnFocus(std::int32_t, Character* c, CharStateMachine* sm, std::int32_t,
                            std::int32_t, void*)
{
    sm->m_stateFlags = FLAGS_MOVE;
    if (const Structs::CharAnim* row = c->GetCharAnimTable())
    {
        c->ANIM_Set(row->LiftMove);
    }
    c->ANIM_SetSpeed(c->PROPS_GetWalkSpeed());
    Unpin(c);
}

void CSLiftingMove::OnUpdate(std::int32_t, Character* c, CharStateMachine*)
{
    if (!c->IsHeadingValid() ||
        (c->AI_GetTarget() == nullptr && !c->IsPlayer() && c->IsAtDestination()))
    {
        c->RaiseEvent(SM::EVENT_MOVEMENT_STOPPED, nullptr);
    }
}

void CSLiftingMove::OnEvent(std::int32_t, Character*, CharStateMachine* sm, std::int32_t event,
                            void*)
{
    PutDown(sm, event);
}

void CSLiftingMove::OnBlur(std::int32_t, Character* c, CharStateMachine* sm, std::int32_t next)
{
    c->Stop();
    Pin(c);
    DropCarried(c, sm, next);
}
