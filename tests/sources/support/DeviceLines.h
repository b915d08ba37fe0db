#pragma once

#include "support/BridgeHosts.h"

#include <cstddef>
#include <cstdio>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

/// The test's ends of the pipes of the device processes of a bridged network (StartBridgeHosts),
/// spoken in lines. A device whose waits are bounded either sends its next line or fails; one
/// that ends before the test lets it (its reports pipe closes) has failed, and the test then
/// hangs up on every device, so that a device that watches its commands pipe (ParentHungUp)
/// ends at its next wait. One device's failure thus ends the run at once, with the reason that
/// device printed, and no device is given up on while it still plays.
class DeviceLines
{
public:
    /// names[i] names hosts[i] in what is printed. The hosts must outlive this.
    DeviceLines(std::vector<BridgeHost>& hosts, std::vector<const char*> names)
        : m_hosts(hosts), m_names(std::move(names))
    {
    }

    /// The next line of device (an index into the hosts), without its end, however long the
    /// device takes; empty once the run is stopped, which this does when that device or another
    /// one ends.
    std::string Read(std::size_t device)
    {
        std::string line;
        while (!m_stopped)
        {
            // The other devices are watched for their end only: a line they already sent
            // waits for its own read.
            std::vector<pollfd> watched;
            for (std::size_t i = 0; i < m_hosts.size(); ++i)
            {
                const short events = i == device ? POLLIN : 0;
                watched.push_back({m_hosts[i].reports, events, 0});
            }
            if (poll(watched.data(), watched.size(), -1) <= 0)
            {
                continue;
            }
            for (std::size_t i = 0; i < watched.size(); ++i)
            {
                if (i != device && (watched[i].revents & (POLLHUP | POLLERR)) != 0)
                {
                    Stop(i);
                    return std::string();
                }
            }
            char c = 0;
            if (read(m_hosts[device].reports, &c, 1) != 1)
            {
                Stop(device);
                break;
            }
            if (c == '\n')
            {
                return line;
            }
            line += c;
        }
        return std::string();
    }

    /// Sends the line to device; nothing once the run is stopped.
    void Send(std::size_t device, const std::string& line)
    {
        if (m_stopped)
        {
            return;
        }
        const std::string text = line + "\n";
        static_cast<void>(write(m_hosts[device].commands, text.data(), text.size()));
    }

    /// Hangs up on every device: their commands pipes close.
    void HangUp()
    {
        m_stopped = true;
        for (BridgeHost& host : m_hosts)
        {
            if (host.commands >= 0)
            {
                close(host.commands);
                host.commands = -1;
            }
        }
    }

    /// The run was stopped: a device ended.
    [[nodiscard]] bool Stopped() const { return m_stopped; }

private:
    void Stop(std::size_t device)
    {
        std::fprintf(stderr, "the %s ended before the run was over; every device is hung up on\n",
                     device < m_names.size() ? m_names[device] : "device");
        HangUp();
    }

    std::vector<BridgeHost>& m_hosts;
    std::vector<const char*> m_names;
    bool m_stopped = false;
};

/// In a device process: the test has hung up on its commands pipe fromParent.
inline bool ParentHungUp(int fromParent)
{
    pollfd input{fromParent, 0, 0};
    return poll(&input, 1, 0) > 0 && (input.revents & (POLLHUP | POLLERR)) != 0;
}
