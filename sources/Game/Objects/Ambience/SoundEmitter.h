#pragma once

#include "Game/Objects/GameObject.h"

#include <cstdint>
#include <string>

/// A positional sound of a level ("SoundEmitter"): a row of the sound table that plays while the
/// local hero is within "distMax" of the emitter, once per entry, and stops when the hero leaves.
class SoundEmitter : public GameObject
{
public:
    /// Fade of the stop when the hero leaves, in milliseconds.
    static constexpr std::int32_t LEAVE_FADE_MS = 250;

    /// Updates from the start; the room zoning may pause it while its room is out of view.
    SoundEmitter() : GameObject(GO_OTHER) { setUpdating(true); }
    /// Stops the sound while it plays.
    ~SoundEmitter() override;

    /// Finds the row named "sound" (exactly) in the sound table; a missing name is logged once
    /// and leaves the row -1, which the sound manager refuses. The game object's own set-up
    /// (model, body) is not wanted here.
    void InitPost() override;
    /// Starts the sound when the hero comes within range, stops it when the hero leaves; only
    /// while the level runs.
    void Update() override;
    void Draw() const override {}

    std::int32_t GetSoundId() const { return m_soundId; }
    bool IsPlaying() const { return m_playing; }

protected:
    void DeclareProperties() override;

private:
    bool m_loop = true;
    std::string m_soundName;
    float m_distMin = 3150.0f;
    float m_distMax = 2500.0f;
    std::int32_t m_soundId = -1;
    bool m_playing = false;
};
