#pragma once

/// The menu natives of the HUD: going to and back from the HUD, refreshing its controls, the
/// minimap and the loading screen's progress.
namespace HUDNatives
{

/// Registers them by name (over any placeholder of the same name).
void Register();

}  // namespace HUDNatives
