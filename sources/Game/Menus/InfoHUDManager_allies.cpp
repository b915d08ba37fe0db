// The HUD's online displays: the local hero's death timer text and the bars of up to three
// allies, drawn over them in the view.
#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/Collada/irrutils.h"
#include "Data/Text/StringManager.h"
#include "Game/Menus/InfoHUDManager.h"
#include "Game/Menus/QuireUtils.h"
#include "Game/Objects/Characters/Character.h"
#include "Utils/Singleton.h"

#include "Netlink/COnline.h"
#include "folio/Folio.h"
#include "quire/as_value.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{

constexpr int MS_PER_SECOND = 1000;
/// How far above an ally's feet its bar stands, world units.
constexpr float ALLY_BAR_HEIGHT = 350.0f;
constexpr int LAST_BAR_FRAME = 99;

}  // namespace

void InfoHUDManager::UpdateOnline()
{
    const COnline* online = GetOnline();
    const PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
    if (online == nullptr || !online->m_isOnlineGame || players == nullptr)
    {
        return;
    }
    const int deathTimer = players->GetLocalPlayer(0, false).m_deathTimer.GetValue();
    if (deathTimer >= 0)
    {
        char seconds[16];
        std::snprintf(seconds, sizeof(seconds), "%d", deathTimer / MS_PER_SECOND);
        m_movie->SetText(m_deathTimerText.GetChar(), seconds, false);
    }
    int slot = 0;
    for (int n = 0; n < players->GetNumPlayers() && slot < SKILL_SLOTS; ++n)
    {
        PlayerInfo& player = players->GetPlayer(n, false);
        if (player.IsLocal())
        {
            continue;
        }
        Character* ally = player.GetCharacter();
        if (ally == nullptr || !player.IsActive())
        {
            // A player still joining holds its place and the bars after it.
            break;
        }
        ShowAlly(slot, player, *ally);
        ++slot;
    }
    for (; slot < SKILL_SLOTS; ++slot)
    {
        AllyBar(slot, false, "", 0, 0, -1);
    }
}

void InfoHUDManager::ShowAlly(int slot, PlayerInfo& player, Character& ally)
{
    const int hp =
        std::clamp(static_cast<int>(ally.GetHPPercent() * 100.0f) - 1, 0, LAST_BAR_FRAME);
    const int timer = player.m_deathTimer.GetValue();
    const int seconds = timer >= 0 ? timer / MS_PER_SECOND : -1;
    ferrix::core::position2d<int> screen;
    const Point3D<float>& at = ally.GetPosition();
    GetScreenPosFromWorldPos(ferrix::core::vector3df(at.x, at.y, at.z + ALLY_BAR_HEIGHT), screen);
    m_movie->SetPosition(m_allies[slot].GetChar(),
                         static_cast<float>(screen.x) * QuireUtils::GetInvPixelScaleX(m_movie),
                         static_cast<float>(screen.y) * QuireUtils::GetInvPixelScaleY(m_movie));
    const StringManager* strings = Singleton<Application>::s_inst.m_stringManager;
    const std::string& received = player.m_name.GetValue();
    const std::string name =
        strings != nullptr ? strings->formatForMulti(received.c_str(), true) : received;
    // The level comes from the peer: one outside the game's range shows as -1.
    AllyBar(slot, true, name.c_str(), player.GetCheckedLevel(), hp, seconds);
}

void InfoHUDManager::AllyBar(int slot, bool shown, const char* name, int level, int hp, int seconds)
{
    const quire::as_value args[] = {quire::as_value(shown),
                                    quire::as_value(name),
                                    quire::as_value(static_cast<double>(level)),
                                    quire::as_value(static_cast<double>(hp)),
                                    quire::as_value(static_cast<double>(slot)),
                                    quire::as_value(static_cast<double>(seconds))};
    (void)m_movie->InvokeASCallback(m_movie->GetFlashRoot(), "AlliesBarDisplay", args, 6);
}
