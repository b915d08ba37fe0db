#pragma once

#include "support/BridgeHosts.h"
#include "support/SessionDevice.h"

#include "platform/HubPeerSession.h"
#include "platform/PeerHub.h"

#include <string>
#include <unistd.h>
#include <vector>

/// Over a peer session the session devices meet through a peer hub the test process runs. It is
/// started only once the devices are forked (a thread running during a fork could leave a lock
/// held in a child) and its path goes down to every device, which takes it with JoinPeerHub.
/// False when the hub does not start.
inline bool StartPeerHub(platform::PeerHub& hub, const std::vector<BridgeHost>& hosts)
{
    if (!hub.Start())
    {
        return false;
    }
    const std::string line = hub.GetPath() + "\n";
    for (const BridgeHost& host : hosts)
    {
        static_cast<void>(write(host.commands, line.data(), line.size()));
    }
    return true;
}

/// In a device: meets the others through the hub whose path the parent sends.
inline bool JoinPeerHub(int fromParent)
{
    return platform::UsePeerHub(ReadLine(fromParent));
}
