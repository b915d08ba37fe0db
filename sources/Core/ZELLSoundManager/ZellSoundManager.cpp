#include "Core/ZELLSoundManager/ZellSoundManager.h"

#include <cstring>

void ZellSoundManager::CreateInstance()
{
    if (s_instance == nullptr)
    {
        s_instance = new ZellSoundManager();
    }
}

void ZellSoundManager::DeleteInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

void ZellSoundManager::PauseAllSounds()
{
    m_soundsPaused = true;
    m_musicPaused = m_musicPlaying;
}

void ZellSoundManager::ResumeAllSounds()
{
    ++m_resumeAllCount;
    m_soundsPaused = false;
    m_musicPaused = false;
}

void ZellSoundManager::StopAllSounds(std::int32_t)
{
    m_musicPlaying = false;
    m_musicPaused = false;
    m_soundsPaused = false;
}

void ZellSoundManager::Play3D(std::int32_t sound, const ferrix::core::vector3d<float>&, bool,
                              std::int32_t, float, float)
{
    m_playing.insert(sound);
}

void ZellSoundManager::Stop3D(std::int32_t sound, std::int32_t,
                              const ferrix::core::vector3d<float>&, float)
{
    m_playing.erase(sound);
}

void ZellSoundManager::Stop(std::int32_t sound, std::int32_t)
{
    m_playing.erase(sound);
}

void ZellSoundManager::ResumeMusic(std::int32_t)
{
    ++m_resumeMusicCount;
    m_musicPaused = false;
}

void ZellSoundManager::IPodControl(const char* command)
{
    if (command == nullptr)
    {
        return;
    }
    if (std::strcmp(command, "Play") == 0)
    {
        m_iPodState = IPOD_PLAYING;
    }
    else if (std::strcmp(command, "Pause") == 0)
    {
        m_iPodState = IPOD_PAUSED;
    }
    else if (std::strcmp(command, "Stop") == 0)
    {
        m_iPodState = IPOD_STOPPED;
    }
    else if (std::strcmp(command, "Open") == 0)
    {
        m_iPodQuery[0] = -2;
        m_iPodQuery[1] = -2;
    }
}
