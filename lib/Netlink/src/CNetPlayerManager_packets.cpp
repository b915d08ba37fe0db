// Packet slot 2: the server's host record, every player record as the write and read tables
// decide by its state, then the join requests. A join request always stands for its sender:
// the server takes the member id from the packet's sender, never from the request.
#include "MemberMasks.h"
#include "Netlink/CNetPlayerManager.h"
#include "Netlink/NetBitStream.h"

namespace
{

bool ShouldWrite(CNetPlayerInfo& record, int destination)
{
    const bool server = IsLocalServer();
    switch (record.state.GetValue())
    {
        case NETPLAYER_STATE_TAKEN:
        case NETPLAYER_STATE_ACTIVE:
        case NETPLAYER_STATE_LEAVE_REQUESTED:
        case NETPLAYER_STATE_REMOVE_REQUESTED:
            return record.IsLocal() || (server && !record.IsLocalTo(destination));
        case NETPLAYER_STATE_FREE:
        case NETPLAYER_STATE_LEAVING:
            return server;
        case NETPLAYER_STATE_ADDED:
            return server && record.IsLocalTo(destination);
        default:
            return false;
    }
}

bool ShouldApply(CNetPlayerInfo& record)
{
    switch (record.state.GetValue())
    {
        case NETPLAYER_STATE_TAKEN:
        case NETPLAYER_STATE_ACTIVE:
            return true;
        case NETPLAYER_STATE_ADDED:
            return IsLocalServer();
        default:
            return !IsLocalServer();
    }
}

}  // namespace

bool CNetPlayerManager::WritePacketData(int memberId, int sequence, NetBitStream& stream)
{
    bool written = m_managerInfo.ConditionalSerialize(IsLocalServer(), stream, memberId,
                                                      sequence) != NetStruct::NONE;
    for (CNetPlayerInfo* record : m_players)
    {
        written = record->ConditionalSerialize(ShouldWrite(*record, memberId), stream, memberId,
                                               sequence) != NetStruct::NONE ||
                  written;
    }
    for (CNetPlayerInfo* request : m_joinRequests)
    {
        if (request->HasDataToSend(memberId))
        {
            stream.WriteBit(1);
            stream.WriteU32(static_cast<std::uint32_t>(request->localIndex.GetValue()), 8);
            static_cast<void>(request->Serialize(stream, memberId, sequence));
        }
    }
    stream.WriteBit(0);
    return written || !m_joinRequests.empty();
}

void CNetPlayerManager::ReadPacketData(int memberId, int sequence, NetBitStream& stream)
{
    static_cast<void>(m_managerInfo.Load(stream, memberId, 0, sequence));
    for (CNetPlayerInfo* record : m_players)
    {
        static_cast<void>(
            record->ConditionalLoad(ShouldApply(*record), stream, memberId, 0, sequence));
    }
    while (stream.GetErrorFlags() == 0 && stream.ReadBit() == 1)
    {
        const auto localIndex = static_cast<int>(stream.ReadU32(8));
        AddPlayerFromStream(memberId, localIndex, sequence, stream);
    }
}

void CNetPlayerManager::AddPlayerFromStream(int memberId, int localIndex, int sequence,
                                            NetBitStream& stream)
{
    CNetPlayerInfo* free = nullptr;
    for (CNetPlayerInfo* record : m_players)
    {
        if (record->state.GetValue() == NETPLAYER_STATE_FREE)
        {
            free = record;
            break;
        }
    }
    if (!IsLocalServer() || memberId < 0 || free == nullptr ||
        GetPlayerByMemberId(memberId, localIndex, true) != m_standby)
    {
        static_cast<void>(m_standby->Erase(stream));
        return;
    }
    const int slot = free->playerId.GetValue();
    free->SetEnabled(false);
    static_cast<void>(free->Load(stream, memberId, 0, sequence));
    static_cast<void>(free->memberId.SetValue(memberId));
    static_cast<void>(free->localIndex.SetValue(localIndex));
    free->SetEnabled(true);
    free->Add();
    static_cast<void>(free->playerId.SetValue(slot));
    static_cast<void>(free->name.SetValue(GetPlayerName(free->name.GetValue(), memberId)));
}

// ---- Packet reports ----

void CNetPlayerManager::ForEachRecord(int memberId, int sequence, bool acknowledged)
{
    const auto report = [&](NetStruct& record)
    {
        if (acknowledged)
        {
            record.ProcessAcknowledgedPacket(memberId, sequence);
        }
        else
        {
            record.ProcessLostPacket(memberId, sequence);
        }
    };
    report(m_managerInfo);
    for (CNetPlayerInfo* record : m_players)
    {
        report(*record);
    }
    for (CNetPlayerInfo* request : m_joinRequests)
    {
        report(*request);
    }
}

bool CNetPlayerManager::sWritePacketData(int memberId, int sequence, NetBitStream& stream)
{
    return IsInitialized() && GetNetPlayerMgr()->WritePacketData(memberId, sequence, stream);
}

void CNetPlayerManager::sReadPacketData(int memberId, int sequence, NetBitStream& stream)
{
    if (IsInitialized())
    {
        GetNetPlayerMgr()->ReadPacketData(memberId, sequence, stream);
    }
}

void CNetPlayerManager::sProcessAcknowledgedPacket(int memberId, int sequence)
{
    if (IsInitialized())
    {
        GetNetPlayerMgr()->ForEachRecord(memberId, sequence, true);
    }
}

void CNetPlayerManager::sProcessLostPacket(int memberId, int sequence)
{
    if (IsInitialized())
    {
        GetNetPlayerMgr()->ForEachRecord(memberId, sequence, false);
    }
}
