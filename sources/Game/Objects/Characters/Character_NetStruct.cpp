// The character's replicated record: what the driving device writes before a send and what the
// others make of it. Values are kept within their wire ranges before they are set, since a
// value past a ranged member's limit does not fit its bits (and the member would refuse it,
// leaving the old value on the wire). A record is applied only after the object manager admitted
// its sender as the character's driver.
#include "Game/Objects/Characters/Character_NetStruct.h"

#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Game/Controllers/v2Controller.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Level/Level.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "Utils/Singleton.h"

#include "Netlink/COnline.h"

#include <algorithm>
#include <cstdint>

namespace
{

/// Largest magnitude of the 16-bit signed state member.
constexpr int STATE_MAGNITUDE = 32767;
constexpr std::int64_t U32_MAX = 0xFFFFFFFFLL;

/// raw + 1 as the unsigned wire value: 1 for a raw value of 0, never wrapping.
std::uint32_t PlusOne(std::int32_t raw)
{
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(std::int64_t{raw} + 1, 0, U32_MAX));
}

/// A wire value minus 1 as a raw property value, within the signed range.
std::int32_t MinusOne(std::uint32_t wire)
{
    return static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{wire} - 1, INT32_MAX));
}

float Clamped(float value, float limit)
{
    return std::clamp(value, -limit, limit);
}

}  // namespace

Character::NetStructCharacter::NetStructCharacter()
{
    for (NetStructMember* member : std::initializer_list<NetStructMember*>{
             &m_posX, &m_posY, &m_posZ, &m_dirX, &m_dirY, &m_hpPlusOne, &m_mpPlusOneOrKiller,
             &m_stateId, &m_isEnabled, &m_killerIsPlayer, &m_isVisible})
    {
        (void)DeclareMember(member);
    }
}

// ---- Sending ----

void Character::PopulateOutgoingNetStruct(bool full)
{
    NetStructCharacter& out = *m_netOut;
    const Point3D<float>& position = GetPosition();
    (void)out.m_posX.SetValue(Clamped(position.x, NetStructCharacter::POSITION_XY_LIMIT));
    (void)out.m_posY.SetValue(Clamped(position.y, NetStructCharacter::POSITION_XY_LIMIT));
    (void)out.m_posZ.SetValue(Clamped(position.z, NetStructCharacter::POSITION_Z_LIMIT));

    const Application& app = Singleton<Application>::s_inst;
    const bool pausedLocal = app.IsLevelPaused(false) && app.m_playerManager != nullptr &&
                             app.m_playerManager->IsLocalPlayer(this);
    const bool heading = IsHeadingValid() && !pausedLocal;
    (void)out.m_dirX.SetValue(heading ? Clamped(GetHeading().x, 1.0f) : 0.0f);
    (void)out.m_dirY.SetValue(heading ? Clamped(GetHeading().y, 1.0f) : 0.0f);

    if (PROPS_Get(PROP_HP) <= 0 || IsDead())
    {
        (void)out.m_hpPlusOne.SetValue(0);
        if (const GameObject* killer = m_lastKiller)
        {
            (void)out.m_mpPlusOneOrKiller.SetValue(
                static_cast<std::uint32_t>(std::max(killer->m_networkId, 0)));
            (void)out.m_killerIsPlayer.SetValue(killer->IsCharacter() && killer->IsPlayer());
        }
    }
    else
    {
        // Health and mana as PROPS_Set writes them on the receiving side (their final values).
        (void)out.m_hpPlusOne.SetValue(PlusOne(PROPS_Get(PROP_HP)));
        (void)out.m_mpPlusOneOrKiller.SetValue(PROPS_Get(PROP_MP) > 0 ? PlusOne(PROPS_Get(PROP_MP))
                                                                      : 0);
    }
    (void)out.m_stateId.SetValue(full ? std::clamp(SM_GetState(), -STATE_MAGNITUDE, STATE_MAGNITUDE)
                                      : NetStructCharacter::NO_STATE);
    if (full)
    {
        (void)out.m_isEnabled.SetValue(IsEnabled());
        (void)out.m_isVisible.SetValue(IsVisible());
    }
}

// ---- Receiving ----

void Character::InterpretIncomingNetStruct(bool full)
{
    if (m_isScripted)
    {
        return;
    }
    NetStructCharacter& in = *m_netIn;
    if (full && AIType() == AI_MONSTER)
    {
        PROPS_RemoveAllBuffs();
    }
    SetPosition(Point3D<float>(in.m_posX.GetValue(), in.m_posY.GetValue(), in.m_posZ.GetValue()),
                true);
    Ctrl_HeadTowards(Point3D<float>(in.m_dirX.GetValue(), in.m_dirY.GetValue(), 0.0f));
    if (m_firstNetUpdatePending && IsPlayer())
    {
        ForceUpdatePosition();
        // The faery and the followers gather around the host's hero when it first arrives.
        Application& application = Singleton<Application>::s_inst;
        const PlayerManager* players = application.m_playerManager;
        ::Level* level = application.GetCurrentLevel();
        const int player =
            players != nullptr ? players->GetPlayerByCharacter(this).m_internalID : -1;
        if (level != nullptr && player != -1 && players->GetHostingPlayer().m_internalID == player)
        {
            level->PlaceFaeryAndFollowers(this);
        }
    }
    m_firstNetUpdatePending = false;

    const std::uint32_t health = in.m_hpPlusOne.GetValue();
    const std::uint32_t mana = in.m_mpPlusOneOrKiller.GetValue();
    if (!in.m_hpPlusOne.HasArrived())
    {
        // No health has come yet: its 0 is not a death.
    }
    else if (health != 0)
    {
        PROPS_Set(PROP_HP, MinusOne(health));
        if (IsDead())
        {
            SetVisible(true);
            SetPosition(m_initialPosition, true);
            Revive(nullptr, true);
            SM_SetIdleState(false);
            (void)in.m_stateId.SetValue(NetStructCharacter::NO_STATE);
        }
        if (in.m_mpPlusOneOrKiller.HasArrived())
        {
            PROPS_Set(PROP_MP, mana != 0 ? MinusOne(mana) : 0);
        }
    }
    else
    {
        PROPS_Set(PROP_HP, 0);
        if (!IsDead())
        {
            DieFromRecord(full);
        }
    }
    ApplyRecordState();
    if (full)
    {
        SetEnable(in.m_isEnabled.GetValue());
        SetVisible(in.m_isVisible.GetValue());
        if (VisualObject* visual = GetVisualObject())
        {
            visual->SyncVisibility();
        }
    }
}

void Character::DieFromRecord(bool full)
{
    NetStructCharacter& in = *m_netIn;
    ObjectManager* manager = ObjectManager::GetInstance();
    const auto killerId = static_cast<std::int64_t>(in.m_mpPlusOneOrKiller.GetValue());
    GameObject* killer = manager != nullptr && killerId > 0 && killerId <= INT32_MAX
                             ? static_cast<GameObject*>(
                                   manager->GetObjectHandleByNetworkId(static_cast<int>(killerId)))
                             : nullptr;
    if (killer == nullptr && in.m_killerIsPlayer.GetValue())
    {
        killer = LocalPlayerCharacter(Singleton<Application>::s_inst.m_playerManager, false);
    }
    if (full)
    {
        m_isDead = true;
        PROPS_Set(PROP_HP, 0);
        AI_SetDead();
    }
    else if (v2Controller* controller = GetController())
    {
        controller->Cmd_Kill(killer, false);
    }
    if (IsPlayer())
    {
        if (manager != nullptr)
        {
            manager->AskNetResendByObjectId(m_networkId);
        }
    }
    else
    {
        m_remotelyUpdated = true;
    }
    (void)in.m_stateId.SetValue(NetStructCharacter::NO_STATE);
}

void Character::ApplyRecordState()
{
    const auto& record = m_netIn->m_stateId;
    // A state that never came reads 0, which would be limbus.
    const int state = record.HasArrived() ? record.GetValue() : NetStructCharacter::NO_STATE;
    if (state != NetStructCharacter::NO_STATE)
    {
        RestoreState(state, false, false);
    }
}
