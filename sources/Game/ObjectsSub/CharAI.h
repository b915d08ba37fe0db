#pragma once

class GameObject;

/// A character's AI. Until characters arrive it holds only the character's faction and melee
/// radius: characters of one faction are friends, the neutral faction is neutral to everyone and
/// different factions are enemies.
class CharAI
{
public:
    /// The faction neutral to every other.
    static constexpr int FACTION_NEUTRAL = 0;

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
    /// Hands an AI event with its data to the character's script.
    void RaiseAIEvent(int id, void* data) const
    {
        (void)id;
        (void)data;
    }

    int m_faction = FACTION_NEUTRAL;
    float m_meleeRadius = 0.0f;
};
