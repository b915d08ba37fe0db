#pragma once

#include "Core/ObjectManager/ObjectBase.h"
#include "Data/PropertyMap/PropertyValueText.h"
#include "Utils/Point3D.h"

#include <cstdint>
#include <string>

/// The level's settings object, one per level: its values are the declared defaults overridden
/// by the attributes of its level-file element. Its InitPost completes the defaults and installs
/// it in the running level. Owned by the object manager; main thread only.
class LevelConfig : public ObjectBase
{
public:
    LevelConfig() : ObjectBase(GO_LEVEL_CONFIG) {}
    /// The running level forgets these settings when they are the ones installed.
    ~LevelConfig() override;

    /// Once: fills the empty camera file, camera name and light sets with their defaults,
    /// scales the ambient colour to 0..1 and installs the settings in the running level.
    void InitPost() override;

    /// "scriptFile": the readable source of the level's own script set ("....pyscript"), whose
    /// compiled files the level loads; empty for none.
    std::string m_scriptFile;
    /// The level camera's scene file, animation set (a row name of Arrays::CamAnimSetTable),
    /// node name and its near and far planes.
    std::string m_cameraFile;
    std::string m_cameraAnimset;
    std::string m_cameraName;
    std::int32_t m_cameraZNear = 0;
    std::int32_t m_cameraZFar = 0;
    /// The sky box's scene resource; empty for none.
    std::string m_skybox;
    /// Row names of Arrays::Sounds: the level music, combat music, ambient sound, safe-zone
    /// music.
    std::string m_music;
    std::string m_combatMusic;
    std::string m_ambiantMusic;
    std::string m_safezoneMusic;
    bool m_combatMusicEnabled = true;
    /// The scene's ambient light: 0..255 as read, 0..1 after InitPost.
    Point3D<float> m_ambientColor;
    /// Fog distances (fog_end 0: no fog), colour (0..255) and the per-axis weights of the
    /// zoom's fog shift.
    std::int32_t m_fogStart = 0;
    std::int32_t m_fogEnd = 0;
    Point3D<float> m_fogColor;
    Point3D<float> m_fogDirectionMask;
    /// "clear_color": the red, green and blue components the screen is cleared to, 0 to 255.
    Point3D<float> m_clearColor;
    Point3D<float> m_sunPosition;
    Point3D<float> m_shadowColor;
    float m_shadowOpacity = 0.0f;
    /// The light-set files of the programmable and the fixed-function pipelines.
    std::string m_lightSet;
    std::string m_fixedLightSet;
    /// The multiplayer game script's name.
    std::string m_mpScript;
    std::string m_rimLightFile;
    /// Dynamic fog: the colours handed to the modules, the distance between colour changes and
    /// the blend radius.
    PointList m_dfogColors;
    float m_dfogChangeMinDist = 0.0f;
    float m_dfogBlendDist = 0.0f;
    /// Batching buffer sizes in bytes and quantisation, programmable pipeline ("prog_") and
    /// others ("fix_").
    std::int32_t m_progVertexBufferSize = 0;
    std::int32_t m_progIndexBufferSize = 0;
    bool m_progQuantize = false;
    std::int32_t m_fixVertexBufferSize = 0;
    std::int32_t m_fixIndexBufferSize = 0;
    bool m_fixQuantize = false;

    /// The defaults InitPost fills in for empty names.
    static constexpr const char* DEFAULT_CAMERA_FILE = "data/3D/camera/CameraTests.bdae";
    static constexpr const char* DEFAULT_CAMERA_NAME = "PlayerCamera_Default";
    static constexpr const char* DEFAULT_LIGHT_SET = "data/3D/Light/default.lightset_xml";

protected:
    void DeclareProperties() override;

private:
    /// InitPost has run.
    bool m_initialised = false;
};
