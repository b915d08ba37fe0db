#include "Game/ObjectsSub/CharAI.h"

#include "Core/Application/Application.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Controllers/v2Controller.h"
#include "Game/Objects/Characters/AI/CharAISkillScript.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/CharacterHooks.h"
#include "Utils/Assert.h"
#include "Utils/ProfilingContext.h"
#include "Utils/Singleton.h"

#include <algorithm>
#include <cstring>

// Design note. Every character event but a buff expiry passes RaiseAIEvent, which keeps one
// fixed order per event number: script report, built-in reaction, state event. The think queue
// and the loading budget are shared by all AIs of the running level (main thread only); the
// scripts themselves come from CharAIScript::s_maker, so the AI runs its built-in reactions
// alone until script classes are installed. The target, aggro and faction part lives in
// CharAI_targets.cpp.

std::deque<CharAI*> CharAI::s_updateQueue;
std::int32_t CharAI::s_updateTimer = -1;
std::int32_t CharAI::s_stepAvailableStep = CharAI::LOAD_STEPS_PER_FRAME;

namespace
{

constexpr std::uint32_t NO_TIMER = 0xFFFFFFFFu;
constexpr std::uint32_t REGEN_PERIOD_MS = 3000;
constexpr std::uint32_t DOT_PERIOD_MS = 1000;
constexpr std::int32_t FOREVER = -1;
constexpr int SCRIPT_TIMER_EVENT = 53;
constexpr int ATTACK_DELAY_EVENT = 42;
constexpr int STUN_EXPIRED_EVENT = 43;
constexpr int FEAR_EXPIRED_EVENT = 44;
constexpr int TIMER_EVENT = 41;
constexpr int SKILL_STATE_LEFT_EVENT = 48;
constexpr int TARGET_SEEKING_EVENT = 50;
constexpr int ANIM_END_EVENT = 34;
constexpr int ANIM_SECTION_END_EVENT = 35;
constexpr int ANIM_STEP_EVENT = 38;
constexpr int ANIM_STEP_END_EVENT = 39;
constexpr int ANIM_EVENT = 40;
constexpr int COLLISION_FIRST = 55;
constexpr int COLLISION_LAST = 62;
constexpr int LAST_AI_EVENT = 63;

}  // namespace

CharAI::CharAI()
{
    s_updateQueue.push_back(this);
}

CharAI::~CharAI()
{
    const auto self = std::find(s_updateQueue.begin(), s_updateQueue.end(), this);
    if (self != s_updateQueue.end())
    {
        s_updateQueue.erase(self);
    }
    // The character ran OnTerminate in its own destructor, while all its parts existed. The
    // skill handles go before the script whose state they use.
    m_skillScripts.clear();
    m_spellScripts.clear();
    m_script = nullptr;
    m_scriptUnderConstruction.reset();
}

void CharAI::SetCharacter(Character* owner)
{
    ASSERT(owner != nullptr && "c");
    m_owner = owner;
}

// ---- Scheduler ----

bool CharAI::IsMyTurn() const
{
    ASSERT(s_updateQueue.size() > 0 && "s_updateQueue.size() > 0");
    if (m_owner != nullptr && (m_owner->IsFollower() || m_owner->IsFaerie() || m_owner->IsPlayer()))
    {
        return true;
    }
    return s_updateTimer < 1 && !s_updateQueue.empty() && s_updateQueue.front() == this;
}

void CharAI::IncUpdateQueue()
{
    if (s_updateTimer >= 1)
    {
        s_updateTimer -= static_cast<std::int32_t>(Singleton<Application>::s_inst.GetDt());
        return;
    }
    s_updateTimer = QUEUE_PERIOD_MS;
    if (s_updateQueue.size() < 2)
    {
        return;
    }
    for (std::size_t turn = 0; turn + 1 < s_updateQueue.size(); ++turn)
    {
        s_updateQueue.push_back(s_updateQueue.front());
        s_updateQueue.pop_front();
        const CharAI* front = s_updateQueue.front();
        const Character* c = front->m_owner;
        if (c == nullptr || !front->PassesCommandGate() || c->IsDead())
        {
            continue;
        }
        if (c->IsRemotelyUpdated() || (c->IsVisible() && !front->IsCulledByZoning()))
        {
            break;
        }
    }
}

void CharAI::ClearAllAggro()
{
    for (CharAI* ai : s_updateQueue)
    {
        ai->m_aggro.clear();
        ai->m_aggroTowardMe.clear();
    }
}

bool CharAI::PassesCommandGate() const
{
    const v2Controller* controller = m_owner != nullptr ? m_owner->GetController() : nullptr;
    return controller == nullptr || controller->PassesCommandGate();
}

bool CharAI::IsCulledByZoning() const
{
    return m_owner->IsZonable() && m_owner->IsZoningEnabled() && !m_owner->IsInVisibleZone();
}

// ---- Events ----

void CharAI::RaiseAIEvent(int id, void* data)
{
    Character* c = m_owner;
    switch (id)
    {
        case EV_MOVE:
        case EV_WARP:
            c->RaiseStateEvent(
                id == EV_MOVE ? CharStateMachine::SM_MOVE : CharStateMachine::SM_STOP, data);
            return;
        case EV_KILLED:
            OnDied(static_cast<GameObject*>(data));
            c->RaiseStateEvent(id, data);
            return;
        case EV_REVIVED:
            OnRevived(static_cast<GameObject*>(data));
            return;
        case ANIM_END_EVENT:
        case ANIM_SECTION_END_EVENT:
            if (m_script != nullptr)
            {
                m_script->OnEndOfAnim();
            }
            c->RaiseStateEvent(id, data);
            return;
        case ANIM_EVENT:
            if (_OnAnimEvent(static_cast<const char*>(data)))
            {
                c->RaiseStateEvent(id, data);
            }
            return;
        case ANIM_STEP_EVENT:
            if (_OnAnimStepBegin())
            {
                c->RaiseStateEvent(id, data);
            }
            return;
        case ANIM_STEP_END_EVENT:
            if (_OnAnimStepEnd())
            {
                c->RaiseStateEvent(id, data);
            }
            return;
        case TIMER_EVENT:
            if (m_script != nullptr)
            {
                m_script->OnTimer(data);
            }
            c->RaiseStateEvent(id, data);
            return;
        case SKILL_STATE_LEFT_EVENT:
            c->RaiseStateEvent(id, data);
            return;
        case EV_AI_PAUSE_OVER:
            m_paused = false;
            return;
        case TARGET_SEEKING_EVENT:
            m_targetSeeking = true;
            return;
        case EV_REGEN_TICK:
            if (!c->IsRemotelyUpdated())
            {
                c->RegenTick(AI_IsInCombat());
            }
            return;
        case EV_DOT_TICK:
            c->HandleDots();
            return;
        case SCRIPT_TIMER_EVENT:
            if (m_script != nullptr)
            {
                const auto* timer = static_cast<const CharTimers::Timer*>(data);
                m_script->OnScriptTimer(timer != nullptr ? timer->GetID() : ~0ul);
            }
            return;
        case CharStateMachine::EVENT_MOVEMENT_STOPPED:
            c->EnableCollisions();
            c->RaiseStateEvent(id, data);
            return;
        default:
            break;
    }
    if (!PassesCommandGate())
    {
        c->RaiseStateEvent(id, data);
        return;
    }
    ForwardToScript(id, data);
}

// The controller lets the AI react: the events whose reaction depends on it.
void CharAI::ForwardToScript(int id, void* data)
{
    Character* c = m_owner;
    CharAIScript* s = m_script;
    auto* other = static_cast<Character*>(data);
    switch (id)
    {
        case EV_KILL:
            OnKill(other);
            return;
        case EV_FRIEND_SPOTTED:
        case EV_NEUTRAL_SPOTTED:
            if (s != nullptr)
            {
                id == EV_FRIEND_SPOTTED ? s->OnFriendSpotted(other) : s->OnNeutralSpotted(other);
            }
            return;
        case EV_ENEMY_SPOTTED:
            OnEnemySpotted(other);
            c->RaiseStateEvent(id, data);
            return;
        case EV_STATE_CHANGED:
            if (s != nullptr)
            {
                s->OnStateChanged(static_cast<int>(reinterpret_cast<std::intptr_t>(data)),
                                  c->SM_GetState());
            }
            return;
        case 30:
        case 31:
        case 32:
        case 33:
            OnSkillStateEvent(id);
            return;
        case ATTACK_DELAY_EVENT:
        case STUN_EXPIRED_EVENT:
        case FEAR_EXPIRED_EVENT:
            if (s != nullptr)
            {
                id == ATTACK_DELAY_EVENT   ? s->OnAttackDelayExpired()
                : id == STUN_EXPIRED_EVENT ? s->OnStunExpired()
                                           : s->OnFearExpired();
            }
            c->RaiseStateEvent(id, data);
            return;
        default:
            break;
    }
    if (id >= EV_TARGET_DIED && id < EV_STATE_CHANGED - 3)
    {
        const bool master = id >= EV_MASTER_FIRST;
        const int report = master ? id - EV_MASTER_FIRST : id - EV_TARGET_DIED;
        if (!master)
        {
            if (report == 0)
            {
                m_comboRequested = false;
            }
            else if (report == 2)
            {
                if (Character* target = AI_GetTargetAsCharacter())
                {
                    AI_ClearAggro(target);
                }
                m_interacting = false;
            }
            else if (report == 4 || report == 5)
            {
                m_interacting = false;
            }
        }
        if (s == nullptr)
        {
            return;
        }
        using Report = void (CharAIScript::*)();
        static constexpr Report TARGET[] = {
            &CharAIScript::OnTargetDied,         &CharAIScript::OnTargetRevived,
            &CharAIScript::OnTargetOutOfSight,   &CharAIScript::OnTargetInSight,
            &CharAIScript::OnTargetOutOfRange,   &CharAIScript::OnTargetInRangedRange,
            &CharAIScript::OnTargetInCloseRange, &CharAIScript::OnTargetInMeleeRange};
        static constexpr Report MASTER[] = {
            &CharAIScript::OnMasterDied,         &CharAIScript::OnMasterRevived,
            &CharAIScript::OnMasterOutOfSight,   &CharAIScript::OnMasterInSight,
            &CharAIScript::OnMasterOutOfRange,   &CharAIScript::OnMasterInRangedRange,
            &CharAIScript::OnMasterInCloseRange, &CharAIScript::OnMasterInMeleeRange};
        (s->*(master ? MASTER : TARGET)[report])();
        return;
    }
    if (id >= COLLISION_FIRST && id <= COLLISION_LAST)
    {
        if (s != nullptr)
        {
            auto* object = static_cast<GameObject*>(data);
            const bool flag = (id - COLLISION_FIRST) % 2 == 0;
            switch ((id - COLLISION_FIRST) / 2)
            {
                case 0:
                    s->OnCollisionBegin(object, flag);
                    break;
                case 1:
                    s->OnCollisionPersist(object, flag);
                    break;
                case 2:
                    s->OnCollisionEnd(object, flag);
                    break;
                default:
                    s->OnCollisionResult(object, flag);
                    break;
            }
        }
        return;
    }
    // 5, 6, 26 to 28, 36 to 39, 45 to 47 and the state machine's own codes.
    (void)LAST_AI_EVENT;
    c->RaiseStateEvent(id, data);
}

// ---- Think ----

void CharAI::Update()
{
    const ProfilingScope scope("CharacterAI::Update");
    if (m_paused || m_owner == nullptr)
    {
        return;
    }
    if (!PassesCommandGate() ||
        (m_owner->SM_GetCurrentStateFlags() & CharStateMachine::FLAG_THINKS) == 0 ||
        IsCulledByZoning())
    {
        return;
    }
    ++m_thinkFrames;
    m_owner->m_updateFlag = true;
    {
        const ProfilingScope target("CharacterAI::_Target");
        _UpdateTarget();
    }
    {
        const ProfilingScope master("CharacterAI::_Master");
        _UpdateMaster();
    }
    {
        const ProfilingScope aggro("CharacterAI::_Aggro");
        _UpdateAggro();
    }
    const ProfilingScope generic("CharacterAI::_Generic");
    OnUpdate();
}

void CharAI::_UpdateTarget()
{
    Character* c = m_owner;
    GameObject* target = m_target;
    if (target == nullptr || c->SM_IsAwaitingToSpawn() || c->SM_IsInLimbus())
    {
        return;
    }
    if (!target->IsInteractive(c))
    {
        m_target = ObjectHandle();
        m_lastTarget = ObjectHandle();
        c->RaiseEvent(EV_TARGET_OUT_OF_SIGHT, nullptr);
        return;
    }
    const bool alive = !target->IsDead();
    if (m_targetAlive != alive)
    {
        c->RaiseEvent(alive ? EV_TARGET_REVIVED : EV_TARGET_DIED, target);
    }
    m_targetAlive = alive;
    const bool inSight = AI_IsInSight(target);
    if (m_targetInSight != inSight)
    {
        c->RaiseEvent(inSight ? EV_TARGET_IN_SIGHT : EV_TARGET_OUT_OF_SIGHT, target);
    }
    m_targetInSight = inSight;
    if (!inSight || m_target != target || !target->IsInteractive(c))
    {
        return;
    }
    int event = EV_TARGET_OUT_OF_RANGE;
    if (c->CanRangeAttack())
    {
        event = AI_IsInCloseRange(target) ? EV_TARGET_IN_CLOSE_RANGE
                : AI_IsInRange(target)    ? EV_TARGET_IN_RANGED_RANGE
                                          : EV_TARGET_OUT_OF_RANGE;
    }
    else if (AI_IsInMeleeRange(target))
    {
        event = EV_TARGET_IN_MELEE_RANGE;
    }
    c->RaiseEvent(event, target);
}

void CharAI::_UpdateMaster()
{
    Character* c = m_owner;
    Character* master = m_master;
    if (master == nullptr)
    {
        return;
    }
    const bool alive = !master->IsDead();
    if (m_masterAlive != alive)
    {
        c->RaiseEvent(EV_MASTER_FIRST + (alive ? 1 : 0), master);
    }
    m_masterAlive = alive;
    const bool inSight = AI_IsInSight(master);
    if (m_masterInSight != inSight)
    {
        c->RaiseEvent(EV_MASTER_FIRST + (inSight ? 3 : 2), master);
    }
    m_masterInSight = inSight;
    if (!alive || !inSight || !IsMyTurn())
    {
        return;
    }
    constexpr int OUT_OF_RANGE = 4;
    constexpr int RANGED = 5;
    constexpr int CLOSE = 6;
    constexpr int MELEE = 7;
    int report = OUT_OF_RANGE;
    if (c->CanRangeAttack())
    {
        report = AI_IsInCloseRange(master) ? CLOSE : AI_IsInRange(master) ? RANGED : OUT_OF_RANGE;
    }
    else if (AI_IsInMeleeRange(master))
    {
        report = MELEE;
    }
    c->RaiseEvent(EV_MASTER_FIRST + report, master);
}

void CharAI::AI_PauseUpdate(unsigned long ms)
{
    m_paused = true;
    (void)m_owner->TMR_Start(static_cast<std::uint32_t>(ms), 0, EV_AI_PAUSE_OVER, nullptr);
}

// ---- Forwarding reports ----

void CharAI::StartPeriodicTimers()
{
    StopPeriodicTimers();
    m_regenTimer = m_owner->TMR_Start(REGEN_PERIOD_MS, FOREVER, EV_REGEN_TICK, nullptr);
    m_dotTimer = m_owner->TMR_Start(DOT_PERIOD_MS, FOREVER, EV_DOT_TICK, nullptr);
}

void CharAI::StopPeriodicTimers()
{
    for (std::uint32_t* timer : {&m_regenTimer, &m_dotTimer})
    {
        if (*timer != NO_TIMER)
        {
            m_owner->TMR_Stop(*timer);
            *timer = NO_TIMER;
        }
    }
}

void CharAI::OnInit()
{
    if (!m_owner->IsDead())
    {
        StartPeriodicTimers();
    }
    if (CharAIScript* script = m_script != nullptr ? m_script : m_scriptUnderConstruction.get())
    {
        script->OnInit();
    }
}

void CharAI::AI_ScriptInit()
{
    if (!m_owner->IsDead())
    {
        StartPeriodicTimers();
    }
    if (m_script != nullptr)
    {
        m_script->OnInit();
        m_script->OnInitPost();
        m_script->OnInitFinal();
    }
}

void CharAI::AI_ScriptCleanUp()
{
    StopPeriodicTimers();
    _SkillCleanUp();
    _SpellCleanUp();
    if (m_script != nullptr)
    {
        m_script->OnTerminate();
    }
}

void CharAI::OnTerminate()
{
    AI_ScriptCleanUp();
    AI_ClearAllAggro();
    AI_ClearAllAggroTowardMe(false);
    if (Character* faery = m_faery)
    {
        if (faery->AI_GetMaster() == m_owner)
        {
            faery->AI_SetMaster(nullptr);
        }
    }
    m_faery = ObjectHandle();
}

void CharAI::OnUpdate()
{
    if (m_script != nullptr)
    {
        m_script->OnUpdate();
    }
    Character* c = m_owner;
    const bool resting = (c->SM_IsIdle(false) || c->SM_IsAwaitingToSpawn()) &&
                         AI_GetTarget() == nullptr && AI_GetMaster() == nullptr;
    if (!resting)
    {
        c->DisableZoning();
        return;
    }
    if (c->IsZoningEnabled() || !c->IsZonable())
    {
        return;
    }
    c->EnableZoning();
    if (!c->IsDead() && !c->IsUpdating())
    {
        // Chased out of its zone: back to where it was placed.
        c->SetPosition(c->m_initialPosition, true);
    }
}

void CharAI::OnDied(GameObject* killer)
{
    if (m_groupInfo != nullptr)
    {
        m_groupInfo->OnDied(m_owner, killer);
    }
    if (m_script != nullptr)
    {
        m_script->OnDied(killer);
    }
    AI_SetDead();
}

void CharAI::OnRevived(GameObject* reviver)
{
    m_owner->TMR_StopAll();
    m_regenTimer = NO_TIMER;
    m_dotTimer = NO_TIMER;
    StartPeriodicTimers();
    if (m_script != nullptr)
    {
        m_script->OnRevived(reviver);
    }
}

void CharAI::OnEnemySpotted(Character* enemy)
{
    Character* c = m_owner;
    // A waiting member's sighting may wake its group, so the group hears it first.
    if (m_groupInfo != nullptr)
    {
        m_groupInfo->OnEnemySpotted(c, enemy);
    }
    if (enemy == nullptr || enemy->SM_IsAwaitingToSpawn() || enemy->SM_IsInLimbus() ||
        c->SM_IsAwaitingToSpawn() || c->SM_IsInLimbus())
    {
        return;
    }
    if ((!AI_IsInCombat() || enemy->IsPlayer()) && AI_GetAggro(enemy) == 0.0f)
    {
        if (const auto* settings = Arrays::RowAt<Arrays::DesignSettingsTable>(0))
        {
            (void)AI_AddAggro(enemy, settings->EnemySpottedAggro);
        }
    }
    if (m_script != nullptr)
    {
        m_script->OnEnemySpotted(enemy);
    }
}

void CharAI::OnAggro(Character* other)
{
    if (m_script != nullptr)
    {
        m_script->OnAggro(other);
    }
}

void CharAI::OnDeAggro(Character* other)
{
    if (m_script != nullptr)
    {
        m_script->OnDeAggro(other);
    }
}

void CharAI::OnKill(Character* victim)
{
    if (m_script != nullptr)
    {
        m_script->OnKill(victim);
    }
}

bool CharAI::OnPreAttack(int attack)
{
    return m_script != nullptr && AI_CanAttack(nullptr) && m_script->OnPreAttack(attack);
}

bool CharAI::OnAttack(int attack, int step, bool offHand)
{
    return m_script != nullptr && AI_CanAttack(nullptr) &&
           m_script->OnAttack(attack, step, offHand);
}

bool CharAI::OnPreInteract()
{
    return m_script != nullptr && m_script->OnPreInteract();
}

void CharAI::OnCombatResults(Character* attacker, Character* victim, void* result)
{
    if (m_script != nullptr)
    {
        m_script->OnCombatResults(attacker, victim, result);
    }
}

void CharAI::OnCombatResults(GameObject* object, void* result)
{
    if (m_script != nullptr)
    {
        m_script->OnCombatResults(object, result);
    }
}

void CharAI::AI_SetDead()
{
    AI_SetTarget(nullptr, false);
    AI_SyncLastTarget();
    m_owner->SM_SetDeadState(false, nullptr, true);
    StopPeriodicTimers();
    _SkillCleanUp();
    _SpellCleanUp();
    AI_ClearAllAggro();
    AI_ClearAllAggroTowardMe(false);
}

void CharAI::UpdatePointers()
{
    const auto gone = [](const ObjectHandle& handle)
    {
        const ObjectBase* object = handle.GetObject(false);
        return object == nullptr || object->IsMarkedForDeletion();
    };
    for (ObjectHandle* handle : {&m_target, &m_lastTarget, &m_master, &m_faery})
    {
        if (gone(*handle))
        {
            *handle = ObjectHandle();
        }
    }
    std::erase_if(m_summons, gone);
    // A gone character's entries leave both tables, and its mirror with them.
    for (AggroMap* table : {&m_aggro, &m_aggroTowardMe})
    {
        std::erase_if(*table, [&gone](const auto& entry) { return gone(entry.second.who); });
    }
}

// ---- Script loading ----

void CharAI::SetScriptByName(const char* name)
{
    constexpr char BUILT_IN[] = "__";
    if (name == nullptr || std::strncmp(name, BUILT_IN, 2) != 0)
    {
        SetScript(CharAIScript::Kind::EXTERNAL, name != nullptr ? name : "");
        return;
    }
    const char* kind = name + 2;
    const auto is = [kind](const char* prefix)
    { return std::strncmp(kind, prefix, std::strlen(prefix)) == 0; };
    SetScript(is("monster__")  ? CharAIScript::Kind::MONSTER
              : is("player__") ? CharAIScript::Kind::PLAYER_TOUCH
              : is("faery__")  ? CharAIScript::Kind::FAERY
                               : CharAIScript::Kind::DEFAULT,
              "");
}

void CharAI::SetScript(CharAIScript::Kind kind, const char* file)
{
    ASSERT(m_owner != nullptr &&
           "Make sure to call CharAI::SetCharacter before calling CharAI::SetScript");
    if (m_scriptUnderConstruction)
    {
        m_scriptUnderConstruction->OnTerminate();
        // The running script is the one being replaced.
        m_script = nullptr;
        m_scriptUnderConstruction.reset();
    }
    m_scriptKind = kind;
    m_scriptFile = file;
    if (CharAIScript::s_maker != nullptr)
    {
        m_scriptUnderConstruction =
            CharAIScript::s_maker(kind, m_scriptFile.empty() ? nullptr : m_scriptFile.c_str());
    }
}

void CharAI::StepCreateScript()
{
    const Structs::AIProps* row = m_owner->GetCharAI();
    if (row != nullptr && row->Script != nullptr && row->ScriptLength > 0)
    {
        SetScriptByName(std::string(row->Script, strnlen(row->Script, row->ScriptLength)).c_str());
        m_usesCommons = true;
        return;
    }
    const bool player = std::strcmp(m_owner->getUDTypeName(), "Player") == 0;
    SetScript(player ? CharAIScript::Kind::PLAYER : CharAIScript::Kind::DEFAULT, "");
    m_usesCommons = false;
}

void CharAI::LoadStep()
{
    CharAIScript* script = m_scriptUnderConstruction.get();
    const bool hasFile = !m_scriptFile.empty();
    switch (m_loadStep)
    {
        case 0:
            StepCreateScript();
            break;
        case 1:
            if (script != nullptr)
            {
                script->BindFunction();
            }
            break;
        case 2:
            if (script != nullptr)
            {
                script->SetCharacter(m_owner);
            }
            break;
        case 3:
            if (script != nullptr && m_usesCommons)
            {
                (void)script->Load("_commons");
            }
            break;
        case 4:
            if (script != nullptr && hasFile)
            {
                (void)script->Load(m_scriptFile.c_str());
            }
            break;
        case 5:
            OnInit();
            if (script != nullptr && hasFile)
            {
                script->InitVCB();
            }
            break;
        case 6:
            m_script = script;
            break;
        default:
            ASSERT(false && "false");
            return;
    }
    ++m_loadStep;
}

void CharAI::LoadScriptProcess()
{
    if (m_loadStep >= LOADED_STEP)
    {
        return;
    }
    std::int32_t steps = LOADED_STEP - m_loadStep;
    if (m_delayedLoad && !m_owner->IsPlayer())
    {
        steps = std::min(steps, s_stepAvailableStep);
        ASSERT(steps >= 0 && "needed >= 0");
        s_stepAvailableStep -= std::max(steps, 0);
    }
    for (; steps > 0; --steps)
    {
        LoadStep();
    }
}

bool CharAI::LoadNInitScriptProcess(bool final)
{
    if (IsScriptProcessLoaded())
    {
        return false;
    }
    LoadScriptProcess();
    if (!IsScriptProcessLoaded())
    {
        return false;
    }
    InitScriptProcess(final);
    return true;
}

void CharAI::InitScriptProcess(bool final)
{
    m_owner->_InitHpMp();
    if (m_script != nullptr)
    {
        SetSkillsAndSpells();
        UpdateAllSkills();
        m_script->OnInitPost();
        if (final)
        {
            m_script->OnInitFinal();
        }
    }
}

void CharAI::AI_InitFinal()
{
    if (m_script != nullptr)
    {
        m_script->OnInitFinal();
    }
}

void CharAI::AIUnLoadScriptProcess(bool force)
{
    if (m_loadStep == 0 || !(force || m_delayedLoad))
    {
        return;
    }
    _SkillCleanUp();
    _SpellCleanUp();
    m_skillScripts.clear();
    m_spellScripts.clear();
    m_script = nullptr;
    m_scriptUnderConstruction.reset();
    m_loadStep = 0;
    m_usesCommons = false;
    m_scriptFile.clear();
}
