#pragma once

#include <string>
#include <vector>

namespace fxdbg
{

/// A game that answered discovery: the address it answered from and its device text.
struct DiscoveredGame
{
    std::string address;
    std::string deviceText;
};

/// Multicasts this machine's localAddress and a reply port to the debugger group
/// (234.5.6.7:4567) from the interface of localAddress and collects the answers that arrive
/// within timeoutMs. Returns false (cause on stderr) when the sockets cannot be set up.
[[nodiscard]] bool discover(const std::string& localAddress, int timeoutMs,
                            std::vector<DiscoveredGame>& games);

}  // namespace fxdbg
