#include "Game/Level/LevelConfig.h"

#include "Core/Application/Application.h"
#include "Game/Level/Level.h"

void LevelConfig::DeclareProperties()
{
    ObjectBase::DeclareProperties();
    AddProperty("scriptFile", m_scriptFile, std::string());
}

void LevelConfig::InitPost()
{
    ObjectBase::InitPost();
    if (Level* level = Singleton<Application>::s_inst.GetCurrentLevel())
    {
        level->m_levelConfig = this;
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
