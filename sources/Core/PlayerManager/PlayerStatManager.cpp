#include "Core/PlayerManager/PlayerStatManager.h"

#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Game/Multiplayer/PlayerInfo.h"
#include "Utils/Assert.h"
#include "Utils/Singleton.h"

namespace
{

constexpr const char* STAT_NAMES[PSTAT_COUNT] = {
    "killer", "striker", "controller", "defender", "looter", "support", "xp",
};

}  // namespace

std::string PlayerStatManager::GetStatStr(EStatType type)
{
    const int index = static_cast<int>(type);
    return index >= 0 && index < PSTAT_COUNT ? STAT_NAMES[index] : "";
}

int PlayerStatManager::GetStatValue(EStatType type, int playerId) const
{
    const int index = static_cast<int>(type);
    ASSERT(index < PSTAT_COUNT);
    ASSERT(playerId < MAX_PLAYERS);
    PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
    if (index < 0 || index >= PSTAT_COUNT || playerId >= MAX_PLAYERS || players == nullptr)
    {
        return 0;
    }
    return players->GetPlayerByInternalID(playerId, false).m_stats[index].GetValue();
}
