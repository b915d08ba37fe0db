#pragma once

/// The native commands through which the HUD movie reads and removes the front status and
/// online status records and stops a message of any kind ("NativeGetNextStatusMessage",
/// "NativeGetNextOnlineStatusMessage", "NativeStopMessage"). Main thread.
class MenuMessageNatives
{
public:
    /// Registers the three natives with the flash player, over any earlier entry of the name.
    static void Register();
};
