#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform
{

/// Reachability flags, with the values the game's network tests expect.
enum ReachabilityFlag : std::uint32_t
{
    REACHABILITY_TRANSIENT = 0x1,
    REACHABILITY_REACHABLE = 0x2,
    REACHABILITY_CONNECTION_REQUIRED = 0x4,
    REACHABILITY_CONNECTION_ON_TRAFFIC = 0x8,
    REACHABILITY_INTERVENTION_REQUIRED = 0x10,
    REACHABILITY_CONNECTION_ON_DEMAND = 0x20,
    REACHABILITY_LOCAL_ADDRESS = 0x10000,
    REACHABILITY_DIRECT = 0x20000,
    REACHABILITY_CELLULAR = 0x40000
};

/// Network status: 0 not reachable, 1 through Wi-Fi (any non-cellular route), 2 cellular.
enum NetworkStatus
{
    NOT_REACHABLE = 0,
    REACHABLE_VIA_WIFI = 1,
    REACHABLE_VIA_WWAN = 2
};

/// The status of a general target's flags.
[[nodiscard]] NetworkStatus networkStatusForFlags(std::uint32_t flags);
/// The status of the local Wi-Fi target's flags: Wi-Fi when reachable and direct.
[[nodiscard]] NetworkStatus localWiFiStatusForFlags(std::uint32_t flags);
/// "Reachability Flag Status: WR tcCiDld rule" with '-' for each clear flag.
[[nodiscard]] std::string formatReachabilityFlags(std::uint32_t flags, const char* rule);

/// Finds the IPv4 address of the non-loopback interface interfaceName that is up (an empty
/// name takes the first wireless interface, then the first one of any kind); logs each
/// candidate. False when there is none or the interface list cannot be read.
[[nodiscard]] bool getWiFiIPAddress(const std::string& interfaceName, std::string& address);

/// Whether address is a dotted IPv4 unicast address of this machine (loopback addresses
/// included), so a socket bound to it listens there only; false for the any address, multicast,
/// broadcast (limited or an interface's) and any other text.
[[nodiscard]] bool isLocalIPv4Address(const std::string& address);

/// Answers whether one target can be reached now. A host target resolves the name and tries a
/// TCP connection with a time limit; the local Wi-Fi target looks at the configured interface.
/// Every answer is computed on request, on the calling thread (at most the time limit).
class Reachability
{
public:
    /// A target host and TCP port; timeoutMs bounds the connection attempt. An empty host
    /// gives an object that is never reachable and never touches the network.
    [[nodiscard]] static std::unique_ptr<Reachability> reachabilityWithHostName(
        const std::string& host, std::uint16_t port, int timeoutMs);
    /// The local Wi-Fi network on interfaceName (empty: the first wireless interface).
    [[nodiscard]] static std::unique_ptr<Reachability> reachabilityForLocalWiFi(
        const std::string& interfaceName);

    /// Fills flags; false when they cannot be determined.
    [[nodiscard]] bool readFlags(std::uint32_t& flags) const;
    /// The status by the target's rule; NOT_REACHABLE when the flags cannot be read.
    [[nodiscard]] NetworkStatus currentReachabilityStatus() const;
    /// The connection-required flag; false when the flags cannot be read.
    [[nodiscard]] bool connectionRequired() const;

private:
    Reachability() = default;

    bool m_localWiFi = false;
    std::string m_host;
    std::uint16_t m_port = 0;
    int m_timeoutMs = 0;
    std::string m_interface;
};

}  // namespace platform
