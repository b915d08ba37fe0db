#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/StateMachine/CharStateSteps.h"
#include "Game/Objects/Characters/StateMachine/CharStates.h"
#include "Game/ObjectsSub/Physical/PhysicalObject.h"
#include "Utils/Assert.h"

#include "Netlink/COnline.h"

#include <algorithm>

// The life-cycle states: out of the world (limbus), waiting to appear (pre-spawn), appearing
// (spawn) and disappearing after death (despawn).

using SM = CharStateMachine;
using namespace CharStateSteps;

namespace
{

constexpr std::uint32_t FLAGS_PRESPAWN = 0x1300;
constexpr std::uint32_t FLAGS_SPAWN = 0x241;
constexpr std::uint32_t FLAGS_DESPAWN = 0x200;
/// The named clip event that makes a waiting or appearing character solid.
constexpr const char* EVENT_IS_INTERACTIVE = "is_interactive";

/// The "is_interactive" event: the character becomes interactive and gets its body.
void BecomeInteractive(Character* c, CharStateMachine* sm, std::int32_t event, void* data)
{
    if (IsNamedEvent(event, data, EVENT_IS_INTERACTIVE))
    {
        sm->m_stateFlags |= SM::FLAG_INTERACTIVE;
        c->InitPhysicalObject();
    }
}

bool InOnlineGame()
{
    return GetOnline()->m_isOnlineGame;
}

PlayerManager* Players()
{
    return Singleton<Application>::s_inst.m_playerManager;
}

/// Respawns are timed offline and by the hosting device; the others follow its records.
bool TimesRespawns()
{
    const PlayerManager* players = Players();
    return !InOnlineGame() || (players != nullptr && players->IsLocalPlayerHosting());
}

/// Draws the character's figure or not.
void DrawFigure(Character* c, bool drawn)
{
    if (VisualObject* visual = c->GetVisualObject())
    {
        visual->SetVisible(drawn);
    }
}

}  // namespace

// ---- Limbus ----

void CSLimbus::OnInit(std::int32_t id, Character*, CharStateMachine* sm)
{
    Register(sm, id, {{SM::EVENT_RESPAWN_TIMER, SM::STATE_SPAWN, &Character::CSM_Spawn}});
}

void CSLimbus::OnFocus(std::int32_t, Character* c, CharStateMachine* sm, std::int32_t previous,
                       std::int32_t, void*)
{
    sm->m_stateFlags = 0;
    c->SetVisible(false);
    // One that played its despawn lies as its clip left it; one put out of the world otherwise
    // (from a save, without a death played) is not drawn, so that it never stands where it fell.
    if (previous != SM::STATE_DESPAWN)
    {
        DrawFigure(c, false);
    }
    const std::int32_t delayMs = c->GetRespawnDelay();
    if (sm->m_respawnRequested && delayMs > 0 && TimesRespawns())
    {
        (void)c->TMR_Start(static_cast<std::uint32_t>(delayMs), 0, SM::EVENT_RESPAWN_TIMER,
                           nullptr);
    }
    c->AI_ClearAllAggro();
}

void CSLimbus::OnBlur(std::int32_t, Character* c, CharStateMachine*, std::int32_t)
{
    Block(c, false);
    c->SetVisible(true);
    DrawFigure(c, c->IsVisible());
    c->SetPosition(c->m_initialPosition, true);
    c->SetRotation(c->m_initialRotation);
    c->Revive(nullptr, false);
    if (CharAI::GroupInfo* group = c->AI_GetGroup();
        group != nullptr && c->AI_GetGroupRole() == CharAI::GROUP_GROUP)
    {
        const bool othersInLimbus = std::ranges::any_of(
            group->m_members, [c](const Character* m) { return m != c && m->SM_IsInLimbus(); });
        group->m_state =
            othersInLimbus ? CharAI::GroupInfo::ALL_IN_LIMBUS : CharAI::GroupInfo::ALERTED;
    }
}

// ---- Pre-spawn ----

void CSPreSpawn::OnInit(std::int32_t id, Character*, CharStateMachine* sm)
{
    Register(sm, id, {{SM::EVENT_SPAWN_TIMER, SM::STATE_SPAWN}});
}

void CSPreSpawn::OnFocus(std::int32_t, Character* c, CharStateMachine* sm, std::int32_t,
                         std::int32_t, void*)
{
    sm->m_stateFlags = FLAGS_PRESPAWN;
    if (const Structs::CharAnim* row = c->GetCharAnimTable())
    {
        if (row->PreSpawn != -1)
        {
            c->ANIM_Set(row->PreSpawn);
        }
        else
        {
            // Frozen at the start of the spawn animation.
            c->ANIM_Set(row->Spawn);
            c->ANIM_SetSpeed(0.0f);
        }
    }
    c->SetPhysicalObject(nullptr, false);
    if (!c->m_aiStateVisible)
    {
        c->SetVisible(false);
    }
    c->DisableCollisions();
}

void CSPreSpawn::OnEvent(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t event,
                         void* data)
{
    BecomeInteractive(c, sm, event, data);
    if (event != SM::EVENT_ENEMY_SPOTTED)
    {
        return;
    }
    std::int32_t next = SM::STATE_SPAWN;
    if (!c->CSM_Spawn(event, data, id, next))
    {
        return;
    }
    if (next != SM::STATE_SPAWN)
    {
        ASSERT(false && "CSM_Spawn() changed the next state... needs to decide what");
        return;
    }
    sm->SM_SetSpawnState(false, false);
    if (CharAI::GroupInfo* group = c->AI_GetGroup();
        group != nullptr && c->AI_GetGroupRole() == CharAI::GROUP_GROUP)
    {
        group->m_state = CharAI::GroupInfo::ALERTED;
    }
}

void CSPreSpawn::OnBlur(std::int32_t, Character* c, CharStateMachine*, std::int32_t)
{
    c->SetVisible(true);
    c->Revive(nullptr, false);
    c->EnableCollisions();
}

// ---- Spawn ----

void CSSpawn::OnInit(std::int32_t id, Character*, CharStateMachine* sm)
{
    Register(sm, id,
             {{SM::EVENT_ANIM_END, SM::STATE_IDLE},
              {SM::SM_DEATH, SM::STATE_DEAD},
              {SM::SM_HURT, SM::STATE_INJURED, &Character::CSM_Injured},
              {SM::SM_KNOCK_BACK, SM::STATE_KNOCKED_BACK, &Character::CSM_Interrupted},
              {SM::SM_STUN, SM::STATE_STUNNED, &Character::CSM_Interrupted}});
}

void CSSpawn::OnFocus(std::int32_t, Character* c, CharStateMachine* sm, std::int32_t previous,
                      std::int32_t, void*)
{
    c->CancelSneaking();
    const bool wasInteractive =
        previous == SM::STATE_PRESPAWN && (sm->m_stateFlags & SM::FLAG_INTERACTIVE) != 0;
    sm->m_stateFlags = FLAGS_SPAWN;
    if (const Structs::CharAnim* row = c->GetCharAnimTable())
    {
        c->ANIM_Set(row->Spawn);
    }
    DropTarget(c);
    if (wasInteractive)
    {
        sm->m_stateFlags |= SM::FLAG_INTERACTIVE;
    }
}

void CSSpawn::OnEvent(std::int32_t, Character* c, CharStateMachine* sm, std::int32_t event,
                      void* data)
{
    BecomeInteractive(c, sm, event, data);
}

void CSSpawn::OnBlur(std::int32_t, Character* c, CharStateMachine* sm, std::int32_t)
{
    if ((sm->m_stateFlags & SM::FLAG_INTERACTIVE) == 0)
    {
        c->InitPhysicalObject();
    }
}

// ---- Despawn ----

void CSDespawn::OnInit(std::int32_t id, Character*, CharStateMachine* sm)
{
    Register(sm, id, {{SM::EVENT_ANIM_END, SM::STATE_LIMBUS}});
}

void CSDespawn::OnFocus(std::int32_t, Character* c, CharStateMachine* sm, std::int32_t,
                        std::int32_t, void*)
{
    c->CancelSneaking();
    sm->m_stateFlags = FLAGS_DESPAWN;
    sm->m_pendingAnim = -1;
    c->ANIM_Set(sm->m_despawnAnim);
}

void CSDespawn::OnBlur(std::int32_t, Character* c, CharStateMachine* sm, std::int32_t)
{
    Block(c, false);
    sm->m_respawnRequested = true;
    const bool online = InOnlineGame();
    // Online a player's character stays: its player's record decides what becomes of it.
    if (!c->CanRespawn() && (!online || !c->IsPlayer()))
    {
        if (Character* local = LocalPlayerCharacter(Players(), false);
            local != nullptr && local->GetObjectOfInterest() == c)
        {
            local->m_objectOfInterest = ObjectHandle();
        }
        if (c->m_isSpawned || c->IsSummoned())
        {
            c->Delete();
        }
    }
    sm->m_stateFlags = 0;
    if (online)
    {
        // Online the despawn drops the pending send; a character driven here marks it again on
        // its next update.
        c->m_needsSending = false;
    }
    c->DecAnimSetUsers();
    c->RequestAnimPurge();
    c->UnLoadScriptProcess(false);
}
