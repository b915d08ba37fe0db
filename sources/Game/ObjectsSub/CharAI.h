#pragma once

#include "Core/ObjectManager/ObjectHandle.h"
#include "Game/Objects/Characters/AI/CharAIScript.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Character;
class GameObject;
class CharAISkillScript;
class Projectile;

/// The thinking part of a character: it receives every character event but a buff expiry and
/// hands it, in a fixed order per event, to its AI script, to a built-in reaction and to the
/// character's state machine. It keeps the target, the master, the faction relations and the
/// aggro tables, and thinks in turn with every other AI through a shared queue. Objects it
/// relates to are held by handle, so none is kept past its removal. Main thread only.
class CharAI
{
public:
    /// Roles in an AI group ("char_group_role"): "Normal", "Leader", "MasterLeader" and
    /// "Group"; NO_GROUP_ROLE outside any group.
    static constexpr int NO_GROUP_ROLE = -1;
    static constexpr int GROUP_NORMAL = 0;
    static constexpr int GROUP_LEADER = 1;
    static constexpr int GROUP_MASTER_LEADER = 2;
    static constexpr int GROUP_GROUP = 3;

    /// Characters tied together by the level designer: they wake, fall and respawn together.
    /// The characters are not owned; a record lives until ClearGroupInfo, so it outlives every
    /// character of the level. Main thread only.
    struct GroupInfo
    {
        /// States of a "Group" group.
        static constexpr std::int32_t WAITING = -1;
        static constexpr std::int32_t ALERTED = 0;
        static constexpr std::int32_t ALL_DEAD = 1;
        static constexpr std::int32_t ALL_IN_LIMBUS = 2;

        /// A grouped character never leaves the pre-spawn state by itself.
        bool CanSpawn(Character*) const { return false; }
        /// Whether c may come back: a member until a master leader died or every leader is
        /// dead; a "Group" member once the whole group died and is back in limbus; a leader
        /// never.
        bool CanRespawn(Character* c);
        /// member saw an enemy: wakes the members and leaders as its role decides, once.
        void OnEnemySpotted(Character* member, Character* enemy);
        /// member died by killer: a master leader takes the whole group down with it.
        void OnDied(Character* member, GameObject* killer);

        std::vector<Character*> m_masterLeaders;
        std::vector<Character*> m_leaders;
        std::vector<Character*> m_members;
        std::int32_t m_state = WAITING;
        bool m_leadersDown = false;
        bool m_alerted = false;
    };
    /// Milliseconds between two rotations of the think queue.
    static constexpr std::int32_t QUEUE_PERIOD_MS = 180;
    /// Script-loading steps all deferred AIs may take in one frame.
    static constexpr std::int32_t LOAD_STEPS_PER_FRAME = 3;
    /// The load step of a loaded script.
    static constexpr std::int32_t LOADED_STEP = 7;

    /// Character events (Character::RaiseEvent numbers) this part raises or reacts to.
    static constexpr int EV_MOVE = 0;
    static constexpr int EV_WARP = 1;
    static constexpr int EV_KILLED = 2;
    static constexpr int EV_REVIVED = 3;
    static constexpr int EV_KILL = 4;
    static constexpr int EV_INTERACTION = 5;
    static constexpr int EV_FRIEND_SPOTTED = 7;
    static constexpr int EV_NEUTRAL_SPOTTED = 8;
    static constexpr int EV_ENEMY_SPOTTED = 9;
    /// 10 to 17 report the target, 18 to 25 the master, in this order.
    static constexpr int EV_TARGET_DIED = 10;
    static constexpr int EV_TARGET_REVIVED = 11;
    static constexpr int EV_TARGET_OUT_OF_SIGHT = 12;
    static constexpr int EV_TARGET_IN_SIGHT = 13;
    static constexpr int EV_TARGET_OUT_OF_RANGE = 14;
    static constexpr int EV_TARGET_IN_RANGED_RANGE = 15;
    static constexpr int EV_TARGET_IN_CLOSE_RANGE = 16;
    static constexpr int EV_TARGET_IN_MELEE_RANGE = 17;
    static constexpr int EV_MASTER_FIRST = 18;
    static constexpr int EV_STATE_CHANGED = 29;
    static constexpr int EV_REGEN_TICK = 51;
    static constexpr int EV_DOT_TICK = 52;
    static constexpr int EV_AI_PAUSE_OVER = 49;

    CharAI();
    /// Leaves the think queue and frees the script; the owner runs OnTerminate before.
    virtual ~CharAI();
    CharAI(const CharAI&) = delete;
    CharAI& operator=(const CharAI&) = delete;

    // ---- Scheduler ----

    /// Gives deferred script loading its budget of LOAD_STEPS_PER_FRAME; once a frame.
    static void StepResetAvailableStep() { s_stepAvailableStep = LOAD_STEPS_PER_FRAME; }
    /// Advances the think turn by the frame time; the level calls it after its object update.
    static void IncUpdateQueue();
    /// The level's per-frame pass over AI groups; the groups act on events only.
    static void HandleGroups() {}
    /// Puts c in the group its "char_group" names (keyed with its module) under the role
    /// "char_group_role" names; an empty group or an unknown role leaves it in none. At the
    /// end of the character's InitPost.
    static void AddToGroup(Character* c);
    /// Deletes every group record; the level's destructor calls it.
    static void ClearGroupInfo();
    /// The groups by name and module id.
    static const std::map<std::pair<std::string, std::int32_t>, GroupInfo>& GetGroups()
    {
        return s_groups;
    }
    /// Empties both aggro tables of every AI; the level's destructor calls it.
    static void ClearAllAggro();
    /// The AIs in think order; for the level's tools and tests.
    static const std::deque<CharAI*>& GetUpdateQueue() { return s_updateQueue; }
    static std::int32_t GetUpdateTimer() { return s_updateTimer; }
    static std::int32_t GetAvailableSteps() { return s_stepAvailableStep; }
    /// Sets the think-queue countdown (the level does at its start; tests too).
    static void SetUpdateTimer(std::int32_t ms) { s_updateTimer = ms; }
    /// Whether this AI may think now: the front of the queue once the countdown ran out, or a
    /// follower, faery or player at any time.
    bool IsMyTurn() const;

    // ---- Events and think ----

    /// Sets the thinking character (not owned; check "c" on null); once, at construction.
    void SetCharacter(Character* owner);
    /// Dispatches a character event (every number but 54) to the script, the built-in
    /// reaction and the state machine, in the order fixed per number.
    void RaiseAIEvent(int id, void* data);
    /// One think: target watch, master watch, aggro scan and the script's update, when the
    /// controller passes the gate, the state lets the character think and zoning does not cull
    /// it. Once per character update.
    void Update();
    /// Thinks done so far.
    std::uint32_t AI_GetThinkFrames() const { return m_thinkFrames; }
    /// Stops thinking for ms milliseconds (timer event 49 ends the pause).
    void AI_PauseUpdate(unsigned long ms);
    bool AI_IsPaused() const { return m_paused; }
    /// Restarts the periodic timers (unless dead) and runs the script's three init reports.
    void AI_ScriptInit();
    /// Stops the periodic timers and terminates the script.
    void AI_ScriptCleanUp();
    /// The death of the character: no target, the dead state, no timers, no aggro either way.
    void AI_SetDead();
    /// Forgets the objects that are gone or marked for deletion; before each frame's updates.
    void UpdatePointers();
    /// Leaves the list of the character's role in its group; the group and role stay known.
    /// Nothing outside a group. The object manager calls it when it removes the character.
    void RemoveFromGroup();
    /// The character's group (owned by the group map) or null, and its role.
    GroupInfo* AI_GetGroup() const { return m_groupInfo; }
    int AI_GetGroupRole() const { return m_groupRole; }

    // ---- The forwarding reports with their built-in reactions ----

    void OnInit();
    void OnTerminate();
    void OnUpdate();
    void OnDied(GameObject* killer);
    void OnRevived(GameObject* reviver);
    void OnEnemySpotted(Character* enemy);
    void OnAggro(Character* other);
    void OnDeAggro(Character* other);
    void OnKill(Character* victim);
    /// False without a script, or when the target cannot be attacked.
    bool OnPreAttack(int attack);
    bool OnAttack(int attack, int step, bool offHand);
    bool OnPreInteract();
    void OnCombatResults(Character* attacker, Character* victim, void* result);
    void OnCombatResults(GameObject* object, void* result);

    // ---- Script loading ----

    /// Selects the script by name: "__monster__", "__player__", "__faery__", "__npc__" (any
    /// other "__" name: the default script), or a Lua file name.
    void SetScriptByName(const char* name);
    /// Step 0: the AI row's script, else the player's or the default one.
    void StepCreateScript();
    /// Runs the loading steps: all at once, or under the shared budget when deferred.
    void LoadScriptProcess();
    /// Finishes a deferred load: false while the script is missing; once it exists sets up
    /// health, skills and the init reports and answers true (false again afterwards).
    bool LoadNInitScriptProcess(bool final);
    /// The set-up that follows an immediate load.
    void InitScriptProcess(bool final);
    /// The script's final initialisation, when the character has a script.
    void AI_InitFinal();
    /// Unloads the script when one is being built and force or deferred loading is set.
    void AIUnLoadScriptProcess(bool force);
    bool IsScriptProcessLoaded() const { return m_loadStep >= LOADED_STEP; }
    /// Whether the AI finished loading (it may run without a script until scripts arrive).
    bool AI_HasActiveScript() const { return IsScriptProcessLoaded(); }
    std::int32_t AI_GetLoadStep() const { return m_loadStep; }
    /// The running script, or null (loading, or no script class installed); owned here.
    CharAIScript* AI_GetScript() const { return m_script; }

    // ---- Relations, distances, target and aggro (CharAI_targets.cpp) ----

    /// Faction relations toward other (null: the target). A character: two players are never
    /// enemies, else the faction row's entry; anything else: enemy when attackable, neutral.
    bool AI_IsEnemy(const GameObject* other) const;
    bool AI_IsNeutral(const GameObject* other) const;
    bool AI_IsFriend(const GameObject* other) const;
    /// Weapon reach plus the AI row's melee radius, world units.
    float AI_GetMeleeRadius() const;
    float AI_GetMeleeRadiusSq() const;
    bool AI_IsInSight(const GameObject* other) const;
    bool AI_IsInRange(const GameObject* other) const;
    /// An object to be attacked (a character or a breakable): nearer than the ranged weapon's
    /// shortest range; any other object: within interaction range.
    bool AI_IsInCloseRange(const GameObject* other) const;
    bool AI_IsInMeleeRange(const GameObject* other) const;
    bool AI_IsInInteractionRange(const GameObject* other) const;
    bool AI_CanAttack(const GameObject* other) const;

    /// Sets the target (raw: only that); otherwise resets the hit chain on a change and records
    /// the target's life and sight.
    void AI_SetTarget(GameObject* target, bool raw);
    void AI_SyncLastTarget() { m_lastTarget = m_target; }
    /// The target, last target and master, or null once gone; not owned.
    GameObject* AI_GetTarget() const { return m_target; }
    GameObject* AI_GetLastTarget() const { return m_lastTarget; }
    Character* AI_GetTargetAsCharacter() const { return m_target; }
    bool AI_IsTargetACharacter() const { return AI_GetTargetAsCharacter() != nullptr; }
    bool AI_IsTargetSeeking() const;
    void AI_SetMaster(Character* master);
    Character* AI_GetMaster() const { return m_master; }
    /// Drops a target that was not picked by tapping on it.
    void _ClearNonStickyTarget();

    /// Aggro toward c (not null). Set and add refuse players and the dead (answering 0) and
    /// keep the mirror in c; a new entry first reports OnAggro to c.
    float AI_SetAggro(Character* c, float value);
    float AI_AddAggro(Character* c, float amount);
    float AI_GetAggro(const Character* c) const;
    /// The character with the largest aggro above 0 (ties: lowest object id), or null.
    Character* AI_GetHighestAggro() const;
    bool AI_HasAggro() const { return !m_aggro.empty(); }
    int AI_GetAggroCount() const { return static_cast<int>(m_aggro.size()); }
    /// Entry n in ascending aggro (ties by object id); a null character past the end.
    void AI_GetAggroEntry(int n, Character*& c, float& value) const;
    /// Removes c's entry and mirror (OnDeAggro to c), then makes c drop this character as its
    /// target and stop. Nothing for null.
    void AI_ClearAggro(Character* c);
    void AI_ClearAllAggro();
    /// Leaves the aggro table of every character that holds this one (resetTargets: they also
    /// drop it as target) and reports OnDeAggro for each.
    void AI_ClearAllAggroTowardMe(bool resetTargets);
    /// Characters holding this one in their aggro table.
    int AI_GetAggroTowardMeCount() const { return static_cast<int>(m_aggroTowardMe.size()); }
    bool AI_IsInCombat() const;

    // ---- Attacks, interaction and animation events (CharAI_commands.cpp) ----

    /// Object names of object animation events ("an_" name "/" animation) are shorter.
    static constexpr std::size_t MAX_ANIM_OBJECT_NAME = 64;
    /// Chooses a target (the given one, else a search) and, unless selectOnly, enters the
    /// attack state once it is in melee range; during an attack asks for the next combo step.
    /// A character that shoots does AI_DoRangeAttack instead.
    void AI_DoMeleeAttack(GameObject* target, bool selectOnly);
    /// The same for a shooter: a given target is only looked at; the shot comes from the
    /// animation event.
    void AI_DoRangeAttack(GameObject* target, bool selectOnly);
    /// Interacts with object (not owned; null: the target).
    void AI_InteractWith(GameObject* object);
    /// Hit callback of the character's own projectiles: 1 lets a missed or dodged projectile
    /// fly on, 0 ends it.
    static int _HandleProjectile(Projectile* p, void* userData);
    /// The reactions to the animator's notifications; each answers whether the state machine
    /// receives the event too (always true).
    bool _OnAnimEvent(const char* name);
    void _ParseObjectAnimEvent(const char* text);
    bool _OnAnimStepBegin();
    bool _OnAnimStepEnd();

    // ---- Skills and spells in Lua (CharAI_skills.cpp) ----

    /// Skill types of the skill table: toggled on and off, and held with a looping animation.
    static constexpr std::int32_t SKILL_TOGGLED = 1;
    static constexpr std::int32_t SKILL_HELD = 2;
    /// Skill index: whether its script says it is usable now. Never while casting or before the
    /// script is loaded, in the skill state only when the running skill may be interrupted;
    /// false out of range or without a script.
    bool AI_IsSkillUsable(unsigned long skill);
    /// The current fairy's spell, likewise (never in the skill state).
    bool AI_IsSpellUsable();
    /// Enters the skill state for skill (a toggled skill that runs or is active is switched by
    /// its script instead); answers whether the skill state runs, true for a toggle.
    bool AI_BeginSkill(unsigned long skill);
    /// AI_BeginSkill, releasing a held skill at once.
    bool AI_UseSkill(unsigned long skill);
    /// Releases a held skill: its loop stops now, or as soon as it begins.
    void AI_EndSkill(unsigned long skill);
    /// Switches off a toggled skill that is active.
    void AI_CancelSkill(unsigned long skill);
    /// Enters the cast state for the current fairy's spell; unless replayed reports it online.
    /// Answers whether the character casts.
    bool AI_BeginSpell(bool replayed);
    /// Releases a held spell; unless replayed reports it online.
    void AI_EndSpell(bool replayed);
    /// Makes the skill and spell handles from the skill and fairy lists (each list once).
    void SetSkillsAndSpells();
    /// Each skill's, then each spell's update, unless in the skill state or casting.
    void UpdateAllSkills();
    /// The update of the skills in the player's skill slots, then of the current fairy's spell,
    /// unless in the skill state or casting. The player save calls it when a slot changes.
    void UpdateSkills();
    /// Drops the skill handles, reloads the character's skills and makes the handles again.
    void AI_ReloadSkills();
    /// The skill's information value info into out (0 without a script).
    void AI_SkillInfo(unsigned long skill, unsigned long info, float& out);
    /// The handle of skill index, or of spell (fairy type) index; null out of range or without
    /// a script. Owned here.
    CharAISkillScript* AI_GetSkillScript(std::uint32_t skill) const;
    CharAISkillScript* AI_GetSpellScriptAt(std::uint32_t spell) const;
    std::size_t AI_GetSkillScriptCount() const { return m_skillScripts.size(); }
    std::size_t AI_GetSpellScriptCount() const { return m_spellScripts.size(); }
    /// Whether handle is one of this AI's skill or spell handles.
    bool AI_HoldsSkillScript(const CharAISkillScript* handle) const;
    /// The skill the skill state runs (the last begun), -1 before the first.
    std::int32_t AI_GetCurrentSkill() const { return m_currentSkill; }
    /// The clean-up of every skill (_SkillCleanUp) or of every spell (_SpellCleanUp).
    void _SkillCleanUp();
    void _SpellCleanUp();

    // ---- Fields read by the states and the character ----

    /// The AI script loads step by step under the shared budget.
    bool m_delayedLoad = false;
    /// The running attack is at the first or the last step of its sequence, where a hit may
    /// break it; and whether it is at its last step.
    bool m_attackBreakable = false;
    bool m_attackLastStep = false;
    bool m_comboRequested = false;
    /// The attack template's step at depth 0 that the running blow belongs to.
    std::int32_t m_attackStep = 0;
    /// A looping skill or spell reached its loop; its release asks the loop to stop.
    bool m_loopReached = false;
    bool m_loopStopRequested = false;
    /// The AI looks for targets by itself; a picked target stays.
    bool m_targetSeeking = true;
    bool m_stickyTarget = true;
    bool m_interacting = false;
    /// Read by Character::IsInteractive.
    bool m_interactable = true;
    /// Whether others may take the character as their target (scripts switch it).
    bool m_targetable = true;
    ObjectHandle m_faery;
    /// The characters this one summoned.
    std::vector<ObjectHandle> m_summons;

protected:
    /// The aggro scan (CharAI_targets.cpp).
    void _UpdateAggro();

private:
    /// One aggro entry: the other character and the value.
    struct AggroEntry
    {
        ObjectHandle who;
        float value = 0.0f;
    };
    /// Keyed by object id, so ties order alike on every device and run.
    using AggroMap = std::map<int, AggroEntry>;

    bool PassesCommandGate() const;
    /// The first living enemy or attackable object the attack search finds within radius
    /// beyond the melee radius, or null.
    GameObject* SearchAttackTarget(float radius) const;
    /// Dead, or the attack delay still runs.
    bool AttackDelayPending() const;
    void _OnAnimStepBegin_Move();
    void _OnAnimStepBegin_Attack();
    void _OnAnimStepEnd_Attack();
    bool IsCulledByZoning() const;
    /// Replaces the script under construction by a new one of kind (file: "" for none).
    void SetScript(CharAIScript::Kind kind, const char* file);
    void ForwardToScript(int id, void* data);
    void _UpdateTarget();
    void _UpdateMaster();
    void StartPeriodicTimers();
    void StopPeriodicTimers();
    void LoadStep();
    /// The skill and cast states' focus (30, 32) and blur (31, 33) reactions.
    void OnSkillStateEvent(int id);
    /// The "do_skill" and "do_spell" reactions.
    void OnSkillAnimEvent(bool spell);
    /// The handle of the skill state's skill or the current fairy's spell, or null.
    CharAISkillScript* CurrentSkillScript() const;
    CharAISkillScript* CurrentSpellScript() const;
    /// Stops a held skill's or spell's loop now, or asks it to stop as soon as it begins.
    void ReleaseLoop();
    /// The handles of one list (names from field, index or SPELL), made once.
    void MakeSkillScripts(bool spells);
    /// The distance from this character's target position to other's, squared.
    float DistanceSq(const GameObject* other) const;
    /// The resolved object: other, or the target for null.
    const GameObject* OrTarget(const GameObject* other) const;
    /// The faction relation toward a character: > 0 friend, 0 neutral, < 0 enemy.
    int Relation(const Character* other) const;

    Character* m_owner = nullptr;
    std::int32_t m_aggroCountdownMs = 0;
    std::int32_t m_waitingMs = 0;
    std::uint32_t m_regenTimer = 0xFFFFFFFFu;
    std::uint32_t m_dotTimer = 0xFFFFFFFFu;
    bool m_paused = false;
    CharAIScript* m_script = nullptr;
    std::unique_ptr<CharAIScript> m_scriptUnderConstruction;
    std::int32_t m_loadStep = 0;
    bool m_usesCommons = false;
    std::string m_scriptFile;
    CharAIScript::Kind m_scriptKind{};
    ObjectHandle m_requestedTarget;
    ObjectHandle m_target;
    ObjectHandle m_lastTarget;
    bool m_targetAlive = false;
    bool m_targetInSight = false;
    ObjectHandle m_master;
    bool m_masterAlive = true;
    bool m_masterInSight = true;
    AggroMap m_aggro;
    AggroMap m_aggroTowardMe;
    std::uint32_t m_thinkFrames = 0;
    std::vector<std::unique_ptr<CharAISkillScript>> m_skillScripts;
    std::vector<std::unique_ptr<CharAISkillScript>> m_spellScripts;
    std::int32_t m_currentSkill = -1;

    GroupInfo* m_groupInfo = nullptr;
    int m_groupRole = NO_GROUP_ROLE;

    static std::map<std::pair<std::string, std::int32_t>, GroupInfo> s_groups;
    static std::deque<CharAI*> s_updateQueue;
    static std::int32_t s_updateTimer;
    static std::int32_t s_stepAvailableStep;
};
