#pragma once

#include "Utils/Point3D.h"

#include "ferrix/core/engineString.h"
#include "ferrix/debugger/CTweakable.h"
#include "ferrix/video/SColor.h"

class LightBase;

/// The lights of one light set and the level's fog, tunable from the remote debugger: a
/// changed value goes to the slot's light, the engine's fog parameters and the running level's
/// configuration. Saved values come from "data/tweaker/player_light.tweaker_xml" at
/// construction. The application makes four, one per light set. Main thread only.
class PlayerLightTweaker : public ferrix::debugger::CTweakable
{
public:
    /// The names the application gives its four tweakers, by light set.
    static constexpr const char* TWEAKER_NAMES[4] = {"PlayerLight", "SceneLight", "CameraLight",
                                                     "MonsterLight"};
    /// The file the saved values are read from.
    static constexpr const char* SAVED_VALUES_FILE = "data/tweaker/player_light.tweaker_xml";
    static constexpr int SLOTS = 5;

    /// Registers the variables and applies the saved values when the file exists.
    PlayerLightTweaker();
    ~PlayerLightTweaker() override = default;

    const char* getInstanceName() const override { return m_name; }
    /// Applies one variable as if the debugger had just set it.
    void ApplyValue(const char* name) { onSetValue(name); }

    /// The tweaker's name; points at static text.
    const char* m_name = "";
    /// Per slot: attenuation in file units, colours as bytes.
    Point3D<float> m_attenuation[SLOTS];
    ferrix::video::SColor m_ambientColor[SLOTS];
    ferrix::video::SColor m_diffuseColor[SLOTS];
    ferrix::video::SColor m_specularColor[SLOTS];
    ferrix::video::SColor m_fogColor;
    ferrix::core::stringc m_lightType;
    float m_fogStart = 0.0f;
    float m_fogEnd = 0.0f;
    /// Set once a positive fog end switched the fog on.
    float m_fogOn = 0.0f;
    Point3D<float> m_fogDirectionMask;
    /// The slots' lights; not owned (the current level's lights), null when empty.
    LightBase* m_lights[SLOTS] = {};

protected:
    void onSetValue(const char* name) override;

private:
    /// The slot digit after the first '[' of name; -1 when there is none in 0 to 4.
    static int SlotOf(const char* name);
    void ApplyFogColor();
    void ApplyFogRange();
    void ApplyFogDirection();
};
