#include "SenderRules.h"

#include "Netlink/CConnection.h"
#include "Netlink/CConnectionManager.h"
#include "Netlink/CMemberDirectory.h"

namespace
{

/// Who the sender must be.
enum class tSender : std::uint8_t
{
    /// The member the frame names.
    NAMED,
    /// The room's server.
    SERVER,
    /// The member named, or the server, which forwards what the others send.
    NAMED_OR_SERVER,
};

/// What the connection the frame came over must be.
enum class tOver : std::uint8_t
{
    OPEN,
    CONNECTED,
    /// The connection this side dialled.
    OWN_DIAL,
    /// The connection this side accepted.
    ACCEPTED,
};

struct tSenderRule
{
    tSent m_what;
    tSender m_sender;
    tOver m_over;
    /// The frame carries the connection's secret.
    bool m_secret;
    /// Only a device that is not the room's server believes it.
    bool m_toClient;
};

constexpr tSenderRule SENDER_RULES[] = {
    {tSent::HANDSHAKE_RESPONSE, tSender::NAMED, tOver::OWN_DIAL, true, false},
    {tSent::HANDSHAKE_FINALIZE, tSender::NAMED, tOver::ACCEPTED, true, false},
    {tSent::MEMBER_REMOVAL, tSender::SERVER, tOver::CONNECTED, true, true},
    {tSent::CLOSING_NOTICE, tSender::NAMED, tOver::CONNECTED, true, false},
    {tSent::PING_REPLY, tSender::NAMED, tOver::OPEN, false, false},
    {tSent::SERVER_CLAIM, tSender::NAMED, tOver::OPEN, false, true},
    {tSent::PACKET, tSender::NAMED, tOver::CONNECTED, false, false},
    {tSent::MESSAGE, tSender::NAMED_OR_SERVER, tOver::OPEN, false, false},
    {tSent::ROOM_NOTICE, tSender::SERVER, tOver::OPEN, false, false},
    {tSent::DATA_FRAME, tSender::NAMED, tOver::OPEN, true, false},
};

const tSenderRule* RuleOf(tSent what)
{
    for (const tSenderRule& rule : SENDER_RULES)
    {
        if (rule.m_what == what)
        {
            return &rule;
        }
    }
    return nullptr;
}

/// A rule that asks only for an open connection holds for the member a frame was routed from,
/// whatever became of its connection since.
bool NeedsConnection(const tSenderRule& rule)
{
    return rule.m_over != tOver::OPEN || rule.m_secret;
}

/// The connection holds what the rule asks of it.
bool OverHolds(const tSenderRule& rule, const CConnection* over, std::uint64_t secret)
{
    if (!NeedsConnection(rule))
    {
        return true;
    }
    if (over == nullptr || (rule.m_secret && over->m_secret != secret))
    {
        return false;
    }
    switch (rule.m_over)
    {
        case tOver::OPEN:
            return true;
        case tOver::CONNECTED:
            return over->m_state == CConnection::CONNECTION_STATE_CONNECTED;
        case tOver::OWN_DIAL:
            return over->m_dialled;
        case tOver::ACCEPTED:
            return !over->m_dialled;
    }
    return false;
}

bool Allowed(tSent what, int sender, const CConnection* over, int named, std::uint64_t secret)
{
    const tSenderRule* rule = RuleOf(what);
    CMemberDirectory* directory = CMemberDirectory::Get();
    if (rule == nullptr || directory == nullptr)
    {
        return false;
    }
    const bool server = sender == directory->GetServerMemberId();
    const bool isNamed = sender == named;
    const bool senderHolds = rule->m_sender == tSender::NAMED    ? isNamed
                             : rule->m_sender == tSender::SERVER ? server
                                                                 : isNamed || server;
    return senderHolds && OverHolds(*rule, over, secret) &&
           (!rule->m_toClient || !directory->IsServer());
}

/// The open connection of the member; null when none. Mutex held.
const CConnection* OpenConnectionOf(int memberId)
{
    CConnectionManager* connections = GetConnectionMgr();
    CMemberDirectory* directory = CMemberDirectory::Get();
    const CConnection* over = connections != nullptr && directory != nullptr
                                  ? connections->GetConnection(directory->GetMemberIndex(memberId))
                                  : nullptr;
    const bool open = over != nullptr && over->m_memberId == memberId &&
                      over->m_state != CConnection::CONNECTION_STATE_NONE &&
                      over->m_state != CConnection::CONNECTION_STATE_DISCONNECTED;
    return open ? over : nullptr;
}

}  // namespace

bool MaySend(tSent what, const tReceived& frame)
{
    return frame.m_over != nullptr &&
           Allowed(what, frame.m_over->m_memberId, frame.m_over, frame.m_named, frame.m_secret);
}

bool MaySendAs(tSent what, int routedMember, int named)
{
    const tSenderRule* rule = RuleOf(what);
    if (rule == nullptr || !NeedsConnection(*rule))
    {
        return Allowed(what, routedMember, nullptr, named, 0);
    }
    CNetLock lock(CConnectionManager::m_connections_mutex);
    return Allowed(what, routedMember, OpenConnectionOf(routedMember), named, 0);
}
