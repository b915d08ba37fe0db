#include "FourMemberSession.h"

#include "Game/Multiplayer/OnlineGameState.h"
#include "support/BridgeHosts.h"
#include "support/HostChecks.h"
#include "support/NetNamespace.h"
#include "support/SessionDevice.h"

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int MEMBERS = 4;
/// Frames the session runs with all four listed before the host measures.
constexpr int SETTLING_MS = 500;
constexpr int MEASURED_FRAMES = 400;

/// The host: creates the room, waits for all four, settles and measures; the figures go up the
/// pipe as one line.
int RunHost(int up, int down)
{
    JoinBridge(1);
    Checks check;
    SessionDevice device(OnlineGameState::CONNECTION_WIFI);
    device.CreateRoom(check);
    check(device.RunUntilListed(MEMBERS), "four members are in the room");
    device.RunUntil([] { return false; }, SETTLING_MS);
    device.m_sessionMicros = device.m_frameMicros = 0;
    device.m_frames = 0;
    device.RunUntil([&] { return device.m_frames >= MEASURED_FRAMES; });
    const std::string line = std::to_string(device.m_sessionMicros / device.m_frames) + " " +
                             std::to_string(device.m_frameMicros / device.m_frames) + "\n";
    static_cast<void>(write(up, line.data(), line.size()));
    device.RunUntilEnded(down);
    return check.Result();
}

/// The bodies of the namespace: the four devices, and the figures written to figuresPipe.
int RunMembers(int figuresPipe)
{
    std::vector<BridgeHost> hosts;
    std::vector<BridgeBody> bodies = {&RunHost};
    for (int client = 2; client <= MEMBERS; ++client)
    {
        bodies.push_back(
            [client](int up, int down)
            {
                JoinBridge(client);
                Checks check;
                SessionDevice device(OnlineGameState::CONNECTION_WIFI);
                device.SearchAndJoin(check);
                Report(up, 'J');
                device.RunUntilEnded(down);
                return check.Result();
            });
    }
    if (!StartBridgeHosts(bodies, hosts))
    {
        return NAMESPACE_UNAVAILABLE;
    }
    Checks check;
    for (int i = 1; i < MEMBERS; ++i)
    {
        check(Await(hosts[static_cast<std::size_t>(i)].reports, 'J', SessionDevice::TIMEOUT_MS),
              "every client joined");
    }
    const std::string figures = ReadLine(hosts[0].reports) + "\n";
    static_cast<void>(write(figuresPipe, figures.data(), figures.size()));
    for (const BridgeHost& host : hosts)
    {
        Report(host.commands, 'E');
    }
    for (const BridgeHost& host : hosts)
    {
        check(WaitForChild(host.pid) == 0, "every device's checks held");
    }
    return check.Result();
}

}  // namespace

int MeasureFourMemberSession(SessionFrameCost& cost)
{
    int figures[2] = {-1, -1};
    if (pipe(figures) != 0)
    {
        std::perror("four members: no pipe for the figures");
        return -1;
    }
    const int result = RunInNetworkNamespace([&] { return RunMembers(figures[1]); });
    close(figures[1]);
    // Without a result of 0 a device may still hold the pipe: the line is not waited for.
    const std::string line = result == 0 ? ReadLine(figures[0]) : "";
    close(figures[0]);
    if (result == 0 &&
        std::sscanf(line.c_str(), "%lf %lf", &cost.sessionMicros, &cost.frameMicros) != 2)
    {
        std::fprintf(stderr, "four members: the host measured no frames (\"%s\")\n", line.c_str());
        return -1;
    }
    return result;
}
