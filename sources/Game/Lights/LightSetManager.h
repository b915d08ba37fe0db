#pragma once

/// The light set-ups a visual can be lit by. Until lighting arrives the sets are the player
/// light tweakers' set-ups, named as they are. Main thread only.
class LightSetManager
{
public:
    /// The id of the set named name, or -1 for none (also for null).
    static int GetLightSetIdFromName(const char* name);
};
