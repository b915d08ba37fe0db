#pragma once

/// One of the tweakable light set-ups of the player and the scene.
class PlayerLightTweaker
{
public:
    /// The names the application gives its four tweakers, by index.
    static constexpr const char* TWEAKER_NAMES[4] = {"PlayerLight", "SceneLight", "CameraLight",
                                                     "MonsterLight"};

    virtual ~PlayerLightTweaker() = default;

    /// The tweaker's name; points at static text.
    const char* m_name = "";
};
