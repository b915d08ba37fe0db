#pragma once

/// The saved settings and options.
class SavegameManager
{
public:
    virtual ~SavegameManager() = default;
};
