#pragma once

#include "Core/ObjectManager/ObjectHandle.h"

class GameObject;

/// A character's AI. Until characters arrive it holds only the character's faction, melee
/// radius, group and the object it most wants to fight: characters of one faction are friends,
/// the neutral faction is neutral to everyone and different factions are enemies.
class CharAI
{
public:
    /// The faction neutral to every other.
    static constexpr int FACTION_NEUTRAL = 0;
    /// The group of an AI that belongs to none.
    static constexpr int NO_GROUP = -1;

    /// Gives the AI scheduler its per-frame step budget; once a frame before the states update.
    static void StepResetAvailableStep() {}
    /// The level's per-frame pass over AI groups; there is nothing to do in it.
    static void HandleGroups() {}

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
    /// Leaves the character's AI group; nothing when it is in none.
    void RemoveFromGroup() { m_group = NO_GROUP; }
    /// Hands an AI event with its data to the character's script.
    void RaiseAIEvent(int id, void* data) const
    {
        (void)id;
        (void)data;
    }

    int m_faction = FACTION_NEUTRAL;
    float m_meleeRadius = 0.0f;
    /// The AI group the character fights in, NO_GROUP for none.
    int m_group = NO_GROUP;
    ObjectHandle m_highestAggro;
};
