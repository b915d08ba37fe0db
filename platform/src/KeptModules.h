#pragma once

#include <set>
#include <string>

// Mesa's drivers leave a few blocks behind when the display that loaded them terminates and
// unloads them. Kept loaded to process exit, those blocks stay reachable from the driver, or are
// at least reported with the driver's name, so the leak checker of the test build holds them
// against the driver rather than against code it cannot name.

namespace platform
{

/// The paths of the shared objects mapped into the process now.
std::set<std::string> loadedModules();

/// Keeps every shared object mapped since `before` loaded to process exit.
void keepModulesLoadedSince(const std::set<std::string>& before);

}  // namespace platform
