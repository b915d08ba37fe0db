#include "Game/Objects/Characters/CharacterTutorials.h"

#include "Core/Application/Application.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Game/SaveGames/SavegameManager.h"
#include "Game/Scripts/ScriptManager.h"
#include "Utils/Singleton.h"

void StartLevelScript(const char* name)
{
    const int id = ScriptManager::s_inst.GetIDFromName(name, true);
    if (id >= 0)
    {
        ScriptManager::s_inst.StartScript(id, -1, false);
    }
}

bool StartTutorialOnce(const Character& player, std::size_t flag, const char* script, bool clear)
{
    SavegameManager* settings = Singleton<Application>::s_inst.m_settings;
    if (settings == nullptr || flag >= SavegameManager::TUTORIAL_FLAG_COUNT ||
        settings->m_tutorialFlags[flag] == 0 || PlayerSavegame::IsOnlineGame() ||
        player.SG_GetGameDifficulty() != 0)
    {
        return false;
    }
    StartLevelScript(script);
    if (clear)
    {
        settings->m_tutorialFlags[flag] = 0;
        settings->saveSettings();
    }
    return true;
}
