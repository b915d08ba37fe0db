#include "Game/Level/LevelConfig.h"

#include "Core/Application/Application.h"
#include "Game/Level/Level.h"

namespace
{

constexpr float COLOR_MAX = 255.0f;
const Point3D<float> WHITE(COLOR_MAX, COLOR_MAX, COLOR_MAX);
const Point3D<float> BLACK(0.0f, 0.0f, 0.0f);
constexpr float FAR_AWAY = -1000000.0f;
constexpr std::int32_t CAMERA_ZNEAR = 600;
constexpr std::int32_t CAMERA_ZFAR = 10000;
constexpr float DFOG_CHANGE_MIN_DIST = 200.0f;
constexpr float DFOG_BLEND_DIST = 100.0f;
constexpr std::int32_t VERTEX_BUFFER_SIZE = 5242880;
constexpr std::int32_t INDEX_BUFFER_SIZE = 655360;

/// An empty name becomes fallback.
void Complete(std::string& name, const char* fallback)
{
    if (name.empty())
    {
        name = fallback;
    }
}

}  // namespace

void LevelConfig::DeclareProperties()
{
    ObjectBase::DeclareProperties();
    AddProperty("scriptFile", m_scriptFile, std::string());
    AddProperty("camera_file", m_cameraFile, std::string());
    AddProperty("camera_animset", m_cameraAnimset, std::string("Default"));
    AddProperty("camera_name", m_cameraName, std::string());
    AddProperty("camera_znear", m_cameraZNear, CAMERA_ZNEAR);
    AddProperty("camera_zfar", m_cameraZFar, CAMERA_ZFAR);
    AddProperty("skybox", m_skybox, std::string());
    AddProperty("music", m_music, std::string());
    AddProperty("combat_music", m_combatMusic, std::string());
    AddProperty("ambiant_music", m_ambiantMusic, std::string());
    AddProperty("safezone_music", m_safezoneMusic, std::string());
    AddProperty("combat_music_enabled", m_combatMusicEnabled, true);
    AddProperty("ambientColor", m_ambientColor, WHITE);
    AddProperty("fog_start", m_fogStart, 1);
    AddProperty("fog_end", m_fogEnd, 0);
    AddProperty("fog_color", m_fogColor, WHITE);
    AddProperty("fog_direction_mask", m_fogDirectionMask, Point3D<float>(0.0f, 0.0f, 1.0f));
    AddProperty("clear_color", m_clearColor, BLACK);
    AddProperty("sun_position", m_sunPosition, Point3D<float>(FAR_AWAY, FAR_AWAY, FAR_AWAY));
    AddProperty("shadow_color", m_shadowColor, BLACK);
    AddProperty("shadow_opacity", m_shadowOpacity, 0.0f);
    AddProperty("gametype", m_gameType, std::string("LevelConfig"));
    AddProperty("name", m_name, std::string("level_config"));
    AddProperty("light_set", m_lightSet, std::string());
    AddProperty("fixed_light_set", m_fixedLightSet, std::string());
    AddProperty("mp_script", m_mpScript, std::string());
    AddProperty("rim_light_file", m_rimLightFile, std::string("char_rim_light.tga"));
    AddProperty("dfog_colors", m_dfogColors, PointList());
    AddProperty("dfog_change_min_dist", m_dfogChangeMinDist, DFOG_CHANGE_MIN_DIST);
    AddProperty("dfog_blend_dist", m_dfogBlendDist, DFOG_BLEND_DIST);
    AddProperty("prog_vertex_buffer_size", m_progVertexBufferSize, VERTEX_BUFFER_SIZE);
    AddProperty("prog_index_buffer_size", m_progIndexBufferSize, INDEX_BUFFER_SIZE);
    AddProperty("prog_quantize", m_progQuantize, false);
    AddProperty("fix_vertex_buffer_size", m_fixVertexBufferSize, VERTEX_BUFFER_SIZE);
    AddProperty("fix_index_buffer_size", m_fixIndexBufferSize, INDEX_BUFFER_SIZE);
    AddProperty("fix_quantize", m_fixQuantize, false);
}

void LevelConfig::InitPost()
{
    ObjectBase::InitPost();
    // The object manager may run the staged initialisation more than once.
    if (m_initialised)
    {
        return;
    }
    m_initialised = true;
    Complete(m_cameraFile, DEFAULT_CAMERA_FILE);
    Complete(m_cameraName, DEFAULT_CAMERA_NAME);
    Complete(m_lightSet, DEFAULT_LIGHT_SET);
    Complete(m_fixedLightSet, DEFAULT_LIGHT_SET);
    m_ambientColor = Point3D<float>(m_ambientColor.x / COLOR_MAX, m_ambientColor.y / COLOR_MAX,
                                    m_ambientColor.z / COLOR_MAX);
    if (Level* level = Singleton<Application>::s_inst.GetCurrentLevel())
    {
        level->SetLevelConfig(this);
    }
}

LevelConfig::~LevelConfig()
{
    Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    if (level != nullptr && level->m_levelConfig == this)
    {
        level->m_levelConfig = nullptr;
    }
}
