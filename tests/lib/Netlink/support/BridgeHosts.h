#pragma once

#include "Netlink/CMatchingLocal.h"
#include "support/HostChecks.h"
#include "support/MatchingDevice.h"

#include <cstdint>
#include <functional>
#include <vector>

/// One device process of a bridged test network, with the pipes between it and the test.
struct BridgeHost
{
    int pid = -1;
    int release = -1;
    /// The test reads the device's reports here.
    int reports = -1;
    /// The test writes commands to the device here.
    int commands = -1;
};

/// The body of device n (1 onward): reports go to toParent, commands come from fromParent.
using BridgeBody = std::function<int(int toParent, int fromParent)>;

/// Inside a namespace of the test's own (RunInNetworkNamespace): makes bridge br0 and one
/// process per body, each in a network namespace of its own linked to the bridge as eth<n>,
/// then lets them all run. Each process holds only its own ends of its pipes, so the test reads
/// the end of a device that ended, and a device sees the test hang up. False when the network
/// cannot be made.
bool StartBridgeHosts(const std::vector<BridgeBody>& bodies, std::vector<BridgeHost>& hosts);

/// Tells each host in turn to end ('Q') and waits for it; a host that failed is printed with its
/// name (names[i] for hosts[i]) and the check it failed. True when every host passed.
bool EndBridgeHosts(const std::vector<BridgeHost>& hosts, const std::vector<const char*>& names);

/// Waits for the hosts to end on their own, the last first; a host that failed is printed as
/// EndBridgeHosts does. True when every host passed.
bool BridgeHostsPassed(const std::vector<BridgeHost>& hosts, const std::vector<const char*>& names);

/// In device n's namespace: brings its link up as 10.77.0.<n> with the default route on it.
bool JoinBridge(int host);

/// The IPv4 address of device n on the bridge (10.77.0.n), network byte order.
constexpr std::uint32_t BridgeAddress(int host)
{
    return 0x00004D0Au | static_cast<std::uint32_t>(host) << 24;
}

/// A device of the bridged network running the local provider.
class BridgeDevice : public MatchingDevice
{
public:
    /// Joins the bridge as device host (10.77.0.<host>) and starts the local provider with
    /// room for maxMembers.
    BridgeDevice(Checks& check, int host, int maxMembers);

    /// The listed room whose server is at the address; null when none. Valid until the next
    /// call.
    const tRoomInfo* FindRoom(std::uint32_t address);
    /// Searches for rooms whose game mode (integer attribute 1) is mode.
    void Search(int mode);
    /// Searches for rooms of mode and joins the first one of the server at address that is
    /// listed with at least members; false when none shows up.
    bool Join(int mode, std::uint32_t address, int members);

    CMatchingLocal* m_local = nullptr;

private:
    Checks& m_check;
    std::vector<tRoomInfo> m_list;
};
