#pragma once

/// The developer console.
class Console
{
public:
    virtual ~Console() = default;

    /// Tries to start the level file levelFile; true when it started. The console's level
    /// start is not there yet: false.
    bool DBG_TryStartingLevel(const char* levelFile)
    {
        (void)levelFile;
        return false;
    }
};
