#pragma once

#include "Netlink/CMessage.h"

#include <memory>
#include <vector>

/// The message queues of the session: what SendMsg hands over goes to the other players. No
/// transport exists yet: sent messages are kept for the send step.
class CMessaging
{
public:
    /// The queues, created on first use; they live to program exit.
    static CMessaging* Get()
    {
        static CMessaging s_messaging;
        return &s_messaging;
    }
    /// Takes over message (may be null: nothing happens).
    void SendMsg(CMessage* message)
    {
        if (message != nullptr)
        {
            m_sent.emplace_back(message);
        }
    }

    std::vector<std::unique_ptr<CMessage>> m_sent;
};
