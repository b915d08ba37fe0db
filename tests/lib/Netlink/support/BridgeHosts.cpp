// A test network of device processes on one bridge: each device gets a network namespace of
// its own with a veth link to the bridge, so the devices talk over real sockets and broadcasts
// exactly as on a local network, without touching the machine's network.
#include "support/BridgeHosts.h"

#include "support/NetNamespace.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace
{

constexpr int GAME_MODE = 1;

}  // namespace

bool StartBridgeHosts(const std::vector<BridgeBody>& bodies, std::vector<BridgeHost>& hosts)
{
    if (!RunCommand("ip link add br0 type bridge && ip link set br0 up"))
    {
        return false;
    }
    hosts.assign(bodies.size(), BridgeHost{});
    for (std::size_t i = 0; i < bodies.size(); ++i)
    {
        int up[2];
        int down[2];
        if (pipe(up) != 0 || pipe(down) != 0)
        {
            return false;
        }
        const std::string n = std::to_string(i + 1);
        const BridgeBody& body = bodies[i];
        hosts[i].pid = StartHost(
            [&]
            {
                // The device keeps only its own ends: a pipe closes for the test when the device
                // ends, and for the device when the test hangs up on it.
                close(up[0]);
                close(down[1]);
                for (std::size_t j = 0; j < i; ++j)
                {
                    close(hosts[j].release);
                    close(hosts[j].reports);
                    close(hosts[j].commands);
                }
                return body(up[1], down[0]);
            },
            hosts[i].release);
        hosts[i].reports = up[0];
        hosts[i].commands = down[1];
        close(up[1]);
        close(down[0]);
        if (hosts[i].pid < 0 ||
            !RunCommand("ip link add veth" + n + " type veth peer name eth" + n +
                        " && ip link set veth" + n + " master br0 && ip link set veth" + n +
                        " up && ip link set eth" + n + " netns " + std::to_string(hosts[i].pid)))
        {
            return false;
        }
    }
    for (BridgeHost& host : hosts)
    {
        ReleaseHost(host.release);
    }
    return true;
}

namespace
{

/// Waits for hosts[i] to end; a host that failed is printed with its name and the check it failed.
bool HostPassed(const std::vector<BridgeHost>& hosts, const std::vector<const char*>& names,
                std::size_t i)
{
    const int result = WaitForChild(hosts[i].pid);
    if (result != 0)
    {
        std::fprintf(stderr, "the %s failed check %d\n", i < names.size() ? names[i] : "host",
                     result);
    }
    return result == 0;
}

}  // namespace

bool EndBridgeHosts(const std::vector<BridgeHost>& hosts, const std::vector<const char*>& names)
{
    bool passed = true;
    for (std::size_t i = 0; i < hosts.size(); ++i)
    {
        Report(hosts[i].commands, 'Q');
        passed = HostPassed(hosts, names, i) && passed;
    }
    return passed;
}

bool BridgeHostsPassed(const std::vector<BridgeHost>& hosts, const std::vector<const char*>& names)
{
    bool passed = true;
    for (std::size_t i = hosts.size(); i-- > 0;)
    {
        passed = HostPassed(hosts, names, i) && passed;
    }
    return passed;
}

bool JoinBridge(int host)
{
    const std::string n = std::to_string(host);
    return RunCommand("ip link set lo up && ip addr add 10.77.0." + n + "/24 dev eth" + n +
                      " && ip link set eth" + n + " up && ip route add default dev eth" + n);
}

BridgeDevice::BridgeDevice(Checks& check, int host, int maxMembers)
    : MatchingDevice(check, CMatching::MATCHING_PROVIDER_LOCAL, maxMembers,
                     [&] { check(JoinBridge(host), "the device joins the bridge"); }),
      m_local(static_cast<CMatchingLocal*>(m_matching)),
      m_check(check)
{
}

const tRoomInfo* BridgeDevice::FindRoom(std::uint32_t address)
{
    m_list = m_local->GetRoomList();
    CNetLock lock(m_local->m_roomListLock);
    for (const tRoomInfo& info : m_list)
    {
        const auto room = m_local->m_rooms.find(info.roomId);
        if (room != m_local->m_rooms.end() && room->second->networkId.m_udpAddress == address)
        {
            return &info;
        }
    }
    return nullptr;
}

void BridgeDevice::Search(int mode)
{
    CRoomSearchFilter filter;
    filter.SetSearchAttributeInt(GAME_MODE, CRoomSearchFilter::OPERATOR_EQUAL, mode);
    m_matching->SearchRoom(filter, false, 0);
}

bool BridgeDevice::Join(int mode, std::uint32_t address, int members)
{
    Search(mode);
    const tRoomInfo* room = nullptr;
    const bool listed = RunUntil(
        [&]
        {
            room = FindRoom(address);
            return room != nullptr && room->memberCount >= members;
        },
        60000);
    m_check(listed, "the room is listed with the members before us");
    if (room != nullptr)
    {
        m_matching->JoinRoom(room->roomId);
    }
    return listed;
}
