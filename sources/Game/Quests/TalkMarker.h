#pragma once

#include <cstdint>

class AnimatedFX;
class Character;
namespace Structs
{
class DesignSettings;
}

/// The marker a talk objective shows over the character the player is to talk to: the quest
/// marker of the design settings, its completed form once the quest is past its active states,
/// and the secondary forms for quests of priority 1. Main thread only.
class TalkMarker
{
public:
    /// The quest states up to this one show the plain marker, later ones the completed one.
    static constexpr int LAST_OPEN_STATE = 7;
    static constexpr int SECONDARY_PRIORITY = 1;

    TalkMarker() = default;
    /// The effect stays with the effect manager, which takes its instances back when it
    /// flushes them with the level (the objective may outlive the manager at exit).
    ~TalkMarker() = default;
    TalkMarker(const TalkMarker&) = delete;
    TalkMarker& operator=(const TalkMarker&) = delete;

    /// The effect row of the marker for a quest of priority in questState.
    static std::int32_t EffectRow(const Structs::DesignSettings& settings, int priority,
                                  int questState);
    /// Shows the marker over npc, playing; a marker shown before goes back first. Nothing
    /// without effects or design settings.
    void Show(const Character& npc, int priority, int questState);
    /// Gives the marker back to the effect manager.
    void Hide();
    const AnimatedFX* GetEffect() const { return m_effect; }

private:
    AnimatedFX* m_effect = nullptr;
};
