// The music (one current track, one previous), the group volumes and the application's pause.
#include "Core/Application/Application.h"
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Level/Level.h"
#include "Utils/Assert.h"

#include "zell/ZellIphone.h"

namespace
{

constexpr float GAIN_FADE_SEC = 0.05f;
constexpr std::int32_t MUSIC_GROUP_SELECTOR = 2;
constexpr std::int32_t SAFE_ZONE_FADE_MS = 2000;

}  // namespace

// ---- Music ----

void ZellSoundManager::PlayMusic(std::int32_t row, bool loop, bool forget, std::int32_t fadeMs)
{
    if (!Singleton<Application>::s_inst.m_musicAllowed)
    {
        return;
    }
    if (row < 0)
    {
        if (row == -1 && forget)
        {
            m_currentMusic = -1;
            m_musicVoice = zell::EmitterHandle();
        }
        return;
    }
    if (row == m_currentMusic)
    {
        std::vector<zell::EmitterHandle> voices = EmittersOf(SoundOfRow(row));
        if (!voices.empty())
        {
            m_engine->Resume(voices.front(), GAIN_FADE_SEC);
            return;
        }
    }
    m_previousMusic = m_currentMusic;
    if (m_currentMusic != -1 && m_currentMusic != row)
    {
        Stop(m_currentMusic, fadeMs);
        m_previousMusic = m_currentMusic;
        m_currentMusic = -1;
    }
    m_currentMusic = row;
    m_musicLoop = loop;
    m_musicVoice = StartVoice(row, fadeMs, MUSIC_GROUP_SELECTOR, true);
}

void ZellSoundManager::StopMusic(std::int32_t fadeOutMs)
{
    if (m_currentMusic != -1)
    {
        Stop(m_currentMusic, fadeOutMs);
        m_previousMusic = m_currentMusic;
        m_currentMusic = -1;
        m_musicVoice = zell::EmitterHandle();
    }
}

void ZellSoundManager::StopAllMusic(std::int32_t fadeOutSec)
{
    if (m_engine != nullptr)
    {
        m_engine->StopAllEmitters(Mask("MUSIC"), static_cast<float>(fadeOutSec));
    }
    m_previousMusic = m_currentMusic;
    m_currentMusic = -1;
    m_musicVoice = zell::EmitterHandle();
}

void ZellSoundManager::PauseMusic()
{
    if (m_currentMusic < 0)
    {
        return;
    }
    for (zell::EmitterHandle& voice : EmittersOf(SoundOfRow(m_currentMusic)))
    {
        m_engine->Pause(voice, GAIN_FADE_SEC);
    }
}

void ZellSoundManager::ResumeMusic(std::int32_t fadeMs)
{
    if (m_currentMusic != -1)
    {
        PlayMusic(m_currentMusic, m_musicLoop, true, fadeMs);
    }
}

void ZellSoundManager::RestartMusic(std::int32_t fadeMs)
{
    if (m_previousMusic != -1)
    {
        PlayMusic(m_previousMusic, m_musicLoop, true, fadeMs);
    }
}

bool ZellSoundManager::IsMusicPlaying()
{
    if (m_currentMusic < 0)
    {
        return false;
    }
    std::vector<zell::EmitterHandle> voices = EmittersOf(SoundOfRow(m_currentMusic));
    return !voices.empty() && m_engine->IsPlaying(voices.front());
}

void ZellSoundManager::SetMusicState(const char* stateName)
{
    if (m_currentMusic < 0 || m_engine == nullptr || stateName == nullptr)
    {
        return;
    }
    m_engine->SetInteractiveMusicState(m_musicVoice, stateName);
}

void ZellSoundManager::SetInSafeZoneMusic(bool inSafeZone)
{
    const Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    if (level == nullptr)
    {
        return;
    }
    if (!inSafeZone)
    {
        m_inSafeZone = false;
        PlayMusic(level->m_musicId, true, false, SAFE_ZONE_FADE_MS);
        return;
    }
    if (level->m_safeZoneMusicId < 0)
    {
        ASSERT(false);
        return;
    }
    m_inSafeZone = true;
    if (m_ambient)
    {
        PlayMusic(level->m_safeZoneMusicId, true, false, SAFE_ZONE_FADE_MS);
    }
}

// ---- Volumes and 3D ----

std::uint32_t ZellSoundManager::Mask(const char* label) const
{
    std::uint32_t mask = 0;
    (void)m_pack.GetGroupMask(label, mask);
    return mask;
}

std::uint32_t ZellSoundManager::MaskOfType(std::int32_t type) const
{
    switch (type)
    {
        case 1:
            return Mask("SFX");
        case 2:
            return Mask("MUSIC");
        case 3:
            return Mask("VFX");
        default:
            return 0;
    }
}

void ZellSoundManager::SetGroupGainPercent(std::uint32_t mask, float percent)
{
    if (m_engine != nullptr)
    {
        m_engine->SetGroupGain(mask, percent / 100.0f, GAIN_FADE_SEC);
    }
}

void ZellSoundManager::SetSoundVolume(std::int32_t type, float volumePercent)
{
    if (type >= 1 && type <= VOLUME_TYPES)
    {
        m_volumePercent[static_cast<std::size_t>(type - 1)] = volumePercent;
    }
    SetGroupGainPercent(MaskOfType(type), volumePercent);
}

float ZellSoundManager::GetSoundVolume(std::int32_t type) const
{
    return type >= 1 && type <= VOLUME_TYPES ? m_volumePercent[static_cast<std::size_t>(type - 1)]
                                             : -1.0f;
}

void ZellSoundManager::SetInitialVolume(float musicPercent, float sfxPercent, float vfxPercent)
{
    if (m_initialVolumeSet)
    {
        return;
    }
    m_initialVolumeSet = true;
    SetSoundVolume(2, musicPercent);
    SetSoundVolume(1, sfxPercent);
    SetSoundVolume(3, vfxPercent);
}

void ZellSoundManager::SetListenerPos(const ferrix::core::vector3d<float>& position,
                                      const ferrix::core::vector3d<float>& forward,
                                      const ferrix::core::vector3d<float>& up,
                                      std::int32_t minDistance, std::int32_t maxDistance,
                                      float rollOff)
{
    if (m_engine != nullptr)
    {
        m_engine->Set3DListenerPosition(position.x, position.y, position.z);
        m_engine->Set3DListenerOrientation(forward.x, forward.y, forward.z, up.x, up.y, up.z);
    }
    m_defaultMinDistance = minDistance;
    m_defaultMaxDistance = maxDistance;
    m_defaultRollOff = rollOff;
}

bool ZellSoundManager::GetListenerPos(ferrix::core::vector3d<float>& out) const
{
    if (m_engine == nullptr)
    {
        return false;
    }
    m_engine->Get3DListenerPosition(out.x, out.y, out.z);
    return true;
}

bool ZellSoundManager::SetLevelRouting(std::int32_t levelRow)
{
    const Structs::LevelDeclaration* level = Arrays::RowAt<Arrays::LevelList>(levelRow);
    if (level == nullptr || m_engine == nullptr)
    {
        return false;
    }
    std::string path = m_resourcesPath + "routing/";
    if (level->DynamicBusRouting != nullptr)
    {
        path += level->DynamicBusRouting;
    }
    m_engine->SetDynamicBusRouting(path.data());
    return true;
}

// ---- The application ----

void ZellSoundManager::ApplicationWillResignActive()
{
    if (m_engine != nullptr)
    {
        m_engine->ApplicationWillResignActive();
    }
}

void ZellSoundManager::ApplicationDidBecomeActive()
{
    if (m_engine != nullptr)
    {
        m_engine->ApplicationDidBecomeActive();
    }
}
