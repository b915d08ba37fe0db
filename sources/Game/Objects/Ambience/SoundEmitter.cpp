#include "Game/Objects/Ambience/SoundEmitter.h"

#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Level/Level.h"
#include "Game/Objects/Characters/Character.h"
#include "Utils/Singleton.h"

#include "ferrix/os/Printer.h"

#include <cmath>

SoundEmitter::~SoundEmitter()
{
    ZellSoundManager* sounds = ZellSoundManager::GetInstance();
    if (m_playing && sounds != nullptr)
    {
        sounds->Stop(m_soundId, 0);
    }
}

void SoundEmitter::DeclareProperties()
{
    GameObject::DeclareProperties();
    AddProperty("loop", m_loop, true);
    AddProperty("sound", m_soundName, std::string());
    AddProperty("distMin", m_distMin, 3150.0f);
    AddProperty("distMax", m_distMax, 2500.0f);
}

void SoundEmitter::InitPost()
{
    ObjectBase::InitPost();
    m_soundId = Arrays::GetMemberIDByString<Arrays::Sounds>(m_soundName.c_str());
    if (m_soundId < 0)
    {
        ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                  "SoundEmitter %s: sound \"%s\" is not in the sound table",
                                  GetName().c_str(), m_soundName.c_str());
    }
}

void SoundEmitter::Update()
{
    Application& app = Singleton<Application>::s_inst;
    const Level* level = app.GetCurrentLevel();
    const Character* hero = LocalPlayerCharacter(app.m_playerManager, true);
    if (level == nullptr || hero == nullptr || level->m_loadStep != Level::LOAD_STEP_DONE)
    {
        return;
    }
    const float distance = (hero->GetPosition() - GetPosition()).length();
    ZellSoundManager* sounds = ZellSoundManager::GetInstance();
    if (m_playing && distance >= m_distMax && m_distMax > 0.0f)
    {
        m_playing = false;
        if (sounds != nullptr)
        {
            // The manager keeps the voices within the distance given, bounds included; the
            // emitter's range ends before distMax, so a hero leaving exactly at distMax must
            // stop the voice too.
            sounds->Stop3D(m_soundId, LEAVE_FADE_MS, hero->GetPosition().toVector(),
                           std::nextafter(m_distMax, 0.0f));
        }
    }
    else if (!m_playing && distance < m_distMax && m_distMax > 0.0f)
    {
        m_playing = true;
        if (sounds != nullptr)
        {
            (void)sounds->Play3D(m_soundId, GetPosition().toVector(), m_loop, 1, -1.0f, -1.0f);
        }
    }
}
