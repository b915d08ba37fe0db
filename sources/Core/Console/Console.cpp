#include "Core/Console/Console.h"

#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Game/Objects/Character.h"
#include "Game/SaveGames/SavegameManager.h"
#include "Utils/Singleton.h"

#include <cstdint>

namespace
{

/// The highest game difficulty; anything above it starts at the first.
constexpr std::uint32_t MAX_DIFFICULTY = 3;

}  // namespace

bool Console::DBG_TryStartingLevel(const char* levelFile)
{
    Application& app = Singleton<Application>::s_inst;
    PlayerRecord* player =
        app.m_playerManager != nullptr ? app.m_playerManager->GetLocalPlayer(0, false) : nullptr;
    // Without a slot the first save file would lend its slot; this platform keeps no save files
    // yet, so the list is empty.
    if (player == nullptr || player->m_saveSlot == -1)
    {
        return false;
    }
    std::int32_t difficulty = 0;
    if (player->m_character != nullptr)
    {
        difficulty = player->m_character->SG_GetGameDifficulty();
    }
    else if (app.m_settings != nullptr)
    {
        difficulty = app.m_settings->m_difficulty;
    }
    if (static_cast<std::uint32_t>(difficulty) > MAX_DIFFICULTY)
    {
        difficulty = 0;
    }
    app.LoadLevel(levelFile, 0, static_cast<std::uint32_t>(player->m_saveSlot), false, true,
                  difficulty, false, 0, 0);
    return true;
}
