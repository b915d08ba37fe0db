#pragma once

/// The developer console.
class Console
{
public:
    virtual ~Console() = default;

    /// Starts loading the level file levelFile for local player 0 in that player's save slot;
    /// true when the load started, false when the player has no slot and no save file exists.
    /// Main thread only.
    [[nodiscard]] static bool DBG_TryStartingLevel(const char* levelFile);
};
