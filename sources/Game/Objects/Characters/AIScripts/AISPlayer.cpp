#include "Game/Objects/Characters/AIScripts/AISPlayer.h"

#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Controllers/v2Controller.h"
#include "Game/Level/Level.h"
#include "Game/Level/LevelConfig.h"
#include "Game/Objects/Characters/Character.h"
#include "Utils/Assert.h"
#include "Utils/Singleton.h"

#include "Netlink/COnline.h"

namespace
{

constexpr std::int32_t MUSIC_FADE_MS = 2000;

std::int32_t WeightOf(const Character* other)
{
    const Structs::AIProps* row = other->GetCharAI();
    return row != nullptr ? static_cast<std::int32_t>(row->Flags) : 0;
}

}  // namespace

void AISPlayer::OnTargetInMeleeRange()
{
    if (!m_character->SM_IsAttacking() && m_character->AI_IsTargetSeeking())
    {
        AISDefault::OnTargetInMeleeRange();
    }
    m_character->m_targetSeeking = false;
}

void AISPlayer::OnTargetDied()
{
    if (v2Controller* controller = Controller())
    {
        controller->Cmd_Stop();
    }
    m_character->AI_SetTarget(nullptr, false);
    m_character->AI_SyncLastTarget();
}

bool AISPlayer::CountsWeight() const
{
    const PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
    return !GetOnline()->m_isOnlineGame ||
           (players != nullptr && players->IsLocalPlayer(m_character));
}

void AISPlayer::OnAggro(Character* other)
{
    ++m_aggroCount;
    if (other == nullptr || !CountsWeight())
    {
        return;
    }
    m_aggroWeight += WeightOf(other);
    const Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    ZellSoundManager* sounds = ZellSoundManager::GetInstance();
    const auto* settings = Arrays::RowAt<Arrays::DesignSettingsTable>(0);
    if (level == nullptr || sounds == nullptr || settings == nullptr)
    {
        return;
    }
    ASSERT(level->m_levelConfig != nullptr && "m_levelConfig != 0");
    if (level->m_levelConfig != nullptr && level->m_levelConfig->m_combatMusicEnabled &&
        sounds->m_ambient && m_aggroWeight >= settings->CombatMusicTrigger)
    {
        sounds->SetMusicState("combat");
        sounds->m_ambient = false;
    }
}

void AISPlayer::OnDeAggro(Character* other)
{
    --m_aggroCount;
    if (other == nullptr || !CountsWeight())
    {
        return;
    }
    m_aggroWeight -= WeightOf(other);
    ZellSoundManager* sounds = ZellSoundManager::GetInstance();
    if (sounds == nullptr || sounds->m_ambient || m_aggroWeight != 0)
    {
        return;
    }
    sounds->SetMusicState("ambient");
    sounds->m_ambient = true;
    const Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    if (sounds->m_inSafeZone && level != nullptr && level->m_musicId >= 0)
    {
        sounds->PlayMusic(level->m_musicId, true, false, MUSIC_FADE_MS);
    }
}

void AISPlayer::InitVCB()
{
    AISDefault::InitVCB();
    if (IsInVFTable("OnKill"))
    {
        m_callbackFlags |= CB_KILL;
    }
}

void AISPlayer::OnKill(Character* victim)
{
    if ((m_callbackFlags & CB_KILL) != 0)
    {
        sfc::script::lua::Arguments arguments;
        arguments.add().setUserData(victim);
        (void)CallReported("OnKill", arguments);
    }
}

void AISPlayerIPhone::OnTargetInCloseRange()
{
    // A step back from an enemy that follows never ends (or ends at the floor's edge) and never
    // fights: the hero shoots the enemy where it stands, as within his weapon's range.
    if (m_character->AI_IsEnemy(nullptr))
    {
        AISDefault::OnTargetInRangedRange();
        return;
    }
    AISDefault::OnTargetInCloseRange();
}
