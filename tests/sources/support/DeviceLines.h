#pragma once

#include "support/BridgeHosts.h"

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

/// The test's ends of the pipes of the device processes of a bridged network (StartBridgeHosts),
/// spoken in lines. A device that ends before the test lets it (its reports pipe closes) or
/// keeps a line back too long has failed: the test then hangs up on every device, and a device
/// that watches its commands pipe (ParentHungUp) ends at its next wait. One device's failure thus
/// ends the run at once, with the reason that device printed.
class DeviceLines
{
public:
    /// names[i] names hosts[i] in what is printed. The hosts must outlive this.
    DeviceLines(std::vector<BridgeHost>& hosts, std::vector<const char*> names)
        : m_hosts(hosts), m_names(std::move(names))
    {
    }

    /// The next line of device (an index into the hosts) within timeoutMs, without its end;
    /// empty once the run is stopped, which this does when that device or another one ends, or
    /// when the line does not come in time.
    std::string Read(std::size_t device, int timeoutMs)
    {
        std::string line;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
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
            const auto leftMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    deadline - std::chrono::steady_clock::now())
                                    .count();
            if (leftMs <= 0 || poll(watched.data(), watched.size(), static_cast<int>(leftMs)) <= 0)
            {
                Stop(device, "kept its report back");
                break;
            }
            for (std::size_t i = 0; i < watched.size(); ++i)
            {
                if (i != device && (watched[i].revents & (POLLHUP | POLLERR)) != 0)
                {
                    Stop(i, "ended");
                    return std::string();
                }
            }
            char c = 0;
            if (read(m_hosts[device].reports, &c, 1) != 1)
            {
                Stop(device, "ended");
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

    /// The run was stopped: a device ended or kept a line back.
    [[nodiscard]] bool Stopped() const { return m_stopped; }

private:
    void Stop(std::size_t device, const char* what)
    {
        std::fprintf(stderr, "the %s %s before the run was over; every device is hung up on\n",
                     device < m_names.size() ? m_names[device] : "device", what);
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
