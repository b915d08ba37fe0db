// The markers a player's character wears besides the interaction markers: the move-target
// marker where a touch sends the hero, the glow that tells the players apart in multiplayer and
// the spot-target effect of a skill aimed at a point. Each is made once and then only moved,
// shown and hidden.
#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Controllers/v2Controller.h"
#include "Game/Helpers/AnimatedFX.h"
#include "Game/Multiplayer/PlayerInfo.h"
#include "Game/Objects/Characters/Character.h"
#include "Modules/PathFinding/PFWorld.h"
#include "Utils/Singleton.h"

#include "Netlink/COnline.h"

namespace
{

/// The glow of player index 0; index p uses the row p after it.
constexpr const char* FIRST_HIGHLIGHT_ROW = "multiplayer_player01_glow";
/// Players that have a glow of their own.
constexpr int HIGHLIGHTED_PLAYERS = 4;
/// The spot-target row while none is set.
constexpr std::uint16_t NO_SPOT_ROW = 0xFFFF;

void Hide(AnimatedFX* effect)
{
    if (effect != nullptr)
    {
        effect->SetVisible(false);
    }
}

}  // namespace

void Character::UpdateMoveMarker(bool aiming)
{
    if (m_moveMarker == nullptr)
    {
        return;
    }
    const v2Controller* controller = GetController();
    const bool blocked = controller != nullptr && !controller->PassesCommandGate();
    if (aiming || blocked || !IsHeadingValid() || Singleton<Application>::s_inst.IsUsingDPad())
    {
        Hide(m_moveMarker);
    }
}

void Character::AddMultiplayerHighlight()
{
    if (m_mpHighlight != nullptr)
    {
        return;
    }
    const PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
    const int index = players != nullptr ? players->GetPlayerByCharacter(this).m_playerNumber : -1;
    const int firstRow =
        Arrays::GetMemberIDByString<Arrays::AnimatedEffectTable>(FIRST_HIGHLIGHT_ROW);
    if (index < 0 || index >= HIGHLIGHTED_PLAYERS || firstRow < 0)
    {
        return;
    }
    m_mpHighlight = TakeLoopingFX(firstRow + index, this, false);
}

void Character::RemoveMultiplayerHighlight()
{
    DropFX(m_mpHighlight);
}

void Character::UpdateMultiplayerHighlight()
{
    if (m_mpHighlight == nullptr)
    {
        return;
    }
    const PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
    m_mpHighlight->SetVisible(GetOnline()->m_isOnlineGame ||
                              (players != nullptr && players->GetNumLocalPlayers(true) > 1));
    m_mpHighlight->SyncIrrData(true);
}

void Character::UpdateSpotTarget()
{
    if (m_spotFx == nullptr)
    {
        if (!m_spotTargeting || m_spotTargetIndex == NO_SPOT_ROW)
        {
            return;
        }
        m_spotFx = TakeLoopingFX(m_spotTargetIndex, nullptr, true);
    }
    else if (!m_spotTargeting)
    {
        DropFX(m_spotFx);
        return;
    }
    if (m_spotFx == nullptr)
    {
        return;
    }
    Point3D<float>& spot = m_spotTarget[0];
    Point3D<float> placed = spot;
    if (Singleton<PFWorld>::s_inst.ValidatePosition(placed, nullptr))
    {
        m_spotTarget[1] = spot;
        m_spotFx->SetPosition(spot);
        m_spotFx->SyncIrrData(false);
    }
    else
    {
        // The point cannot leave the walkable area.
        spot = m_spotTarget[1];
    }
}
