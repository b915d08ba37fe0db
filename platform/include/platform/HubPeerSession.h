#pragma once

#include <string>

namespace platform
{

/// Makes every peer-to-peer session of the process's controllers a device of the peer hub
/// listening at path (see PeerHub); an empty path takes the environment's CRAGFALL_PEER_HUB.
/// False (logged) when no path is known; sessions that cannot reach the hub fail to start.
/// Game thread, before the first session starts.
[[nodiscard]] bool UsePeerHub(const std::string& path);

/// Whether a peer hub listens at path now (a connection is made and closed); false (logged)
/// when none does, as when the hub was never started or has ended.
[[nodiscard]] bool PeerHubAnswers(const std::string& path);

}  // namespace platform
