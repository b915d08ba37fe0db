#include "Game/Objects/Characters/StateMachine/CharState.h"

#include "Game/Controllers/v2Controller.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/StateMachine/CharStateSteps.h"
#include "Game/Objects/Characters/StateMachine/CharStates.h"
#include "Game/ObjectsSub/Physical/PhysicalObject.h"
#include "Utils/Singleton.h"

#include <cmath>
#include <cstring>

void CharState::OnFocus(std::int32_t, Character*, CharStateMachine*, std::int32_t, std::int32_t,
                        void*)
{
}

void CharState::OnBlur(std::int32_t, Character*, CharStateMachine*, std::int32_t) {}

void CharState::OnUpdate(std::int32_t, Character*, CharStateMachine*) {}

void CharState::OnEvent(std::int32_t, Character*, CharStateMachine*, std::int32_t, void*) {}

namespace
{

/// The shared instance of state T.
template <class T>
CharState* GetNewState()
{
    return &Singleton<T>::s_inst;
}

}  // namespace

const CharStateEntry g_stateList[CharStateMachine::STATE_COUNT] = {
    {0, &GetNewState<CSLimbus>},       {1, &GetNewState<CSSpawn>},
    {2, &GetNewState<CSDespawn>},      {3, &GetNewState<CSIdle>},
    {4, &GetNewState<CSMove>},         {5, &GetNewState<CSAttack>},
    {6, &GetNewState<CSSkill>},        {7, &GetNewState<CSCast>},
    {8, &GetNewState<CSScared>},       {9, &GetNewState<CSStunned>},
    {10, &GetNewState<CSKnockedBack>}, {11, &GetNewState<CSInjured>},
    {12, &GetNewState<CSDead>},        {13, &GetNewState<CSInteract>},
    {14, &GetNewState<CSAnim>},        {15, &GetNewState<CSReviving>},
    {16, &GetNewState<CSRevived>},     {17, &GetNewState<CSPreSpawn>},
    {18, &GetNewState<CSLiftingIdle>}, {19, &GetNewState<CSLiftingMove>},
};

namespace CharStateSteps
{

/// Speeds closer than this count as equal.
constexpr float SPEED_EPSILON = 0.0001f;

void Register(CharStateMachine* sm, std::int32_t id, std::initializer_list<Transition> rows)
{
    for (const Transition& row : rows)
    {
        sm->SM_RegisterEvent(id, row.event, row.next, row.guard);
    }
}

void PlayPending(Character* c, CharStateMachine* sm)
{
    const std::int32_t animation = sm->m_pendingAnim;
    sm->m_pendingAnim = -1;
    c->ANIM_Set(animation);
}

void Pin(Character* c)
{
    if (PhysicalObject* body = c->GetPhysicalObject())
    {
        body->pin();
    }
}

void Unpin(Character* c)
{
    if (PhysicalObject* body = c->GetPhysicalObject())
    {
        body->unpin();
    }
}

void Block(Character* c, bool blocked)
{
    if (v2Controller* controller = c->GetController())
    {
        controller->SetBlocked(blocked);
    }
}

void FollowSpeed(Character* c, CharStateMachine* sm, float speed)
{
    if (std::fabs(speed - sm->m_animSpeed) >= SPEED_EPSILON)
    {
        sm->m_animSpeed = speed;
        c->ANIM_SetSpeed(speed);
    }
}

std::int32_t Stance(const Character* c, std::int32_t base)
{
    return base < 0 ? base : base + c->GetAnimStance();
}

bool IsNamedEvent(std::int32_t event, void* data, const char* name)
{
    return event == CharStateMachine::EVENT_ANIM_NAMED && data != nullptr &&
           std::strcmp(static_cast<const char*>(data), name) == 0;
}

void DropTarget(Character* c)
{
    c->AI_SetTarget(nullptr, false);
    c->AI_SyncLastTarget();
}

}  // namespace CharStateSteps
