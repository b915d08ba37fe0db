#pragma once

#include "Core/ObjectManager/ObjectHandle.h"

#include <cstdint>
#include <vector>

class Character;
class GameObject;

/// A character's AI. Until the AI arrives it holds the character's faction, melee radius,
/// group, the objects it relates to (target, master, summons and highest aggro, all as handles
/// so that none is kept past its removal) and the loading state of its AI script: characters of
/// one faction are friends, the neutral faction is neutral to everyone and different factions
/// are enemies. Main thread only.
class CharAI
{
public:
    /// The faction neutral to every other.
    static constexpr int FACTION_NEUTRAL = 0;
    /// The group of an AI that belongs to none.
    static constexpr int NO_GROUP = -1;

    CharAI() = default;
    virtual ~CharAI() = default;
    CharAI(const CharAI&) = delete;
    CharAI& operator=(const CharAI&) = delete;

    /// Gives the AI scheduler its per-frame step budget; once a frame before the states update.
    static void StepResetAvailableStep() {}
    /// The level's per-frame pass over AI groups; there is nothing to do in it.
    static void HandleGroups() {}

    /// Sets the thinking character (not owned); once, during its construction.
    void SetCharacter(Character* owner) { m_owner = owner; }
    /// The AI's share of the character's frame: counts the frames it thought.
    void Update() { ++m_thinkFrames; }
    std::uint32_t AI_GetThinkFrames() const { return m_thinkFrames; }

    /// Faction relations of this character toward other (a character; anything else is
    /// neutral).
    bool AI_IsEnemy(const GameObject* other) const;
    bool AI_IsNeutral(const GameObject* other) const;
    bool AI_IsFriend(const GameObject* other) const;
    /// World units.
    float AI_GetMeleeRadius() const { return m_meleeRadius; }
    /// The object with the highest aggro toward this character, or null (none, or removed).
    /// Until aggro tables arrive it is the one recorded in m_highestAggro. Not owned.
    GameObject* AI_GetHighestAggro() const { return m_highestAggro; }
    /// The target, or null once it is gone; not owned.
    GameObject* AI_GetTarget() const { return m_target; }
    /// The master (of a summon or follower), or null once it is gone; not owned.
    Character* AI_GetMaster() const { return m_master; }
    /// Leaves the character's AI group; nothing when it is in none.
    void RemoveFromGroup() { m_group = NO_GROUP; }
    /// Dispatches a character event: the move (0) and stop (1) orders become the state
    /// machine's move and stop requests, the end of a movement (63) makes the character solid
    /// again, and every event then reaches the state machine. Until AI scripts arrive there is
    /// no script or built-in reaction before it.
    void RaiseAIEvent(int id, void* data);
    /// Takes target (null: none) as the AI's target; flag is the sticky mark.
    void AI_SetTarget(GameObject* target, bool flag);
    /// Remembers the current target as the last one.
    void AI_SyncLastTarget() { m_lastTarget = m_target; }
    /// Forgets every aggro entry.
    void AI_ClearAllAggro() { m_highestAggro = ObjectHandle(); }

    // ---- Script loading ----

    /// Whether the AI script is loaded and running.
    bool AI_HasActiveScript() const { return m_scriptLoaded; }
    /// One step of loading the AI script; true once it is ready. The script loads in one step.
    bool LoadNInitScriptProcess(bool init);
    /// Unloads the AI script.
    void AIUnLoadScriptProcess(bool flag);
    /// Loads of the AI script so far.
    std::uint32_t AI_GetScriptLoads() const { return m_scriptLoads; }
    /// Forgets the objects that are marked for deletion; before each frame's updates.
    void UpdatePointers();

    int m_faction = FACTION_NEUTRAL;
    float m_meleeRadius = 0.0f;
    /// The AI group the character fights in, NO_GROUP for none.
    int m_group = NO_GROUP;
    /// The AI script loads on demand (the AI row's DelayedLoad).
    bool m_delayedLoad = false;
    /// The running attack is at the first or the last step of its sequence, where a hit may
    /// break it; and whether it is at its last step.
    bool m_attackBreakable = false;
    bool m_attackLastStep = false;
    ObjectHandle m_highestAggro;
    ObjectHandle m_target;
    ObjectHandle m_lastTarget;
    /// The AI looks for targets by itself.
    bool m_targetSeeking = true;
    ObjectHandle m_master;
    /// The characters this one summoned.
    std::vector<ObjectHandle> m_summons;

private:
    Character* m_owner = nullptr;
    std::uint32_t m_thinkFrames = 0;
    bool m_scriptLoaded = false;
    std::uint32_t m_scriptLoads = 0;
};
