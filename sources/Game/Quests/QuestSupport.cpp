#include "Game/Quests/QuestSupport.h"

#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/Text/StringManager.h"
#include "Utils/Singleton.h"

#include "Netlink/COnline.h"

namespace QuestSupport
{

Level* RunningLevel()
{
    return Singleton<Application>::s_inst.GetCurrentLevel();
}

Character* LocalCharacter()
{
    return LocalPlayerCharacter(Singleton<Application>::s_inst.m_playerManager, true);
}

bool IsOnlineGame()
{
    return GetOnline()->m_isOnlineGame;
}

bool IsHosting()
{
    const PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
    return players == nullptr || players->IsLocalPlayerHosting();
}

std::uint32_t FrameClockMs()
{
    return Singleton<Application>::s_inst.m_lastTick;
}

std::string Text(int stringId)
{
    StringManager* strings = Singleton<Application>::s_inst.m_stringManager;
    const char* text = strings != nullptr ? strings->getString(stringId) : nullptr;
    return text != nullptr ? text : "";
}

}  // namespace QuestSupport
