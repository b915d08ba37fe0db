#include "Netlink/CNetPlayerInfo.h"

#include "MemberMasks.h"
#include "Netlink/CMemberDirectory.h"
#include "Netlink/CNetPlayerManager.h"

CNetPlayerInfo::CNetPlayerInfo()
{
    DeclareMember(&reserved0);
    DeclareMember(&playerId);
    DeclareMember(&memberId);
    DeclareMember(&localIndex);
    DeclareMember(&state);
    DeclareMember(&reserved5);
    DeclareMember(&reserved6);
    DeclareMember(&name);
}

CNetPlayerInfo* CNetPlayerInfo::Create()
{
    return new CNetPlayerInfo();
}

void CNetPlayerInfo::Delete(CNetPlayerInfo* info)
{
    delete info;
}

// ---- Tests ----

bool CNetPlayerInfo::IsLocal()
{
    const int member = memberId.GetValue();
    if (IsLocalServer())
    {
        return member < 0 || member == ServerMemberId();
    }
    return member == LocalMemberId();
}

bool CNetPlayerInfo::IsLocalTo(int member)
{
    if (member == ServerMemberId())
    {
        return memberId.GetValue() < 0 || memberId.GetValue() == member;
    }
    return memberId.GetValue() == member;
}

bool CNetPlayerInfo::IsInRoom()
{
    CMemberDirectory* directory = CMemberDirectory::Get();
    return directory != nullptr && directory->IsInRoom(memberId.GetValue());
}

bool CNetPlayerInfo::IsActive()
{
    return playerId.GetValue() >= 0 && memberId.GetValue() >= 0 && localIndex.GetValue() >= 0 &&
           state.GetValue() == NETPLAYER_STATE_ACTIVE;
}

bool CNetPlayerInfo::IsActivating()
{
    return playerId.GetValue() >= 0 && memberId.GetValue() >= 0 && localIndex.GetValue() >= 0 &&
           (state.GetValue() == NETPLAYER_STATE_ADDED || state.GetValue() == NETPLAYER_STATE_TAKEN);
}

bool CNetPlayerInfo::IsHost()
{
    CNetPlayerManager* manager = GetNetPlayerMgr();
    return manager != nullptr && manager->GetHostPlayerId() == playerId.GetValue();
}

// ---- Changes ----

void CNetPlayerInfo::Add()
{
    static_cast<void>(state.SetValue(NETPLAYER_STATE_ADDED));
}

void CNetPlayerInfo::Remove()
{
    if (IsLocalServer())
    {
        Reset();
    }
    else
    {
        static_cast<void>(state.SetValue(NETPLAYER_STATE_REMOVE_REQUESTED));
    }
}

void CNetPlayerInfo::Reset()
{
    static_cast<void>(memberId.SetValue(-1));
    static_cast<void>(localIndex.SetValue(-1));
    static_cast<void>(state.SetValue(NETPLAYER_STATE_FREE));
}

// ---- Per frame ----

void CNetPlayerInfo::Update()
{
    CNetPlayerManager* manager = GetNetPlayerMgr();
    if (manager == nullptr)
    {
        return;
    }
    if (state.GetValue() != previousState)
    {
        const bool server = IsLocalServer();
        if (server && state.GetValue() == NETPLAYER_STATE_LEAVE_REQUESTED)
        {
            static_cast<void>(state.SetValue(NETPLAYER_STATE_LEAVING));
        }
        else if (server && state.GetValue() == NETPLAYER_STATE_REMOVE_REQUESTED)
        {
            Remove();
        }
        if (state.GetValue() == NETPLAYER_STATE_ADDED && IsLocal())
        {
            static_cast<void>(state.SetValue(NETPLAYER_STATE_TAKEN));
        }
        if (state.GetValue() == NETPLAYER_STATE_TAKEN)
        {
            SetEnabled(true);
            static_cast<void>(state.SetValue(NETPLAYER_STATE_ACTIVE));
        }
        const int id = playerId.GetValue();
        switch (state.GetValue())
        {
            case NETPLAYER_STATE_ACTIVE:
                manager->m_internalEvents.AddEvent(
                    CNetPlayerManager::PLAYER_INTERNAL_EVENT_ACTIVATED, &id, sizeof(id));
                SetEnabled(true);
                break;
            case NETPLAYER_STATE_LEAVING:
                manager->m_events.AddEvent(CNetPlayerManager::PLAYER_EVENT_LEFT, &id, sizeof(id));
                break;
            case NETPLAYER_STATE_FREE:
                if (previousState != NETPLAYER_STATE_LEAVING)
                {
                    manager->m_events.AddEvent(CNetPlayerManager::PLAYER_EVENT_LEFT, &id,
                                               sizeof(id));
                }
                manager->m_events.AddEvent(CNetPlayerManager::PLAYER_EVENT_REMOVED, &id,
                                           sizeof(id));
                Reset();
                break;
            default:
                break;
        }
        previousState = state.GetValue();
    }
    if (IsEnabled() && state.GetValue() == NETPLAYER_STATE_FREE && AreChangesAcknowledged())
    {
        SetEnabled(false);
    }
}
