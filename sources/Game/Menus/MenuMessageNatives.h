#pragma once

/// The native commands through which the HUD movie reads the front record of each message queue
/// (as the result text, or as members of the object it passes) and removes it, announcing the
/// next one. Main thread.
class MenuMessageNatives
{
public:
    /// Registers the natives with the flash player, over any earlier entry of the name.
    static void Register();
};
