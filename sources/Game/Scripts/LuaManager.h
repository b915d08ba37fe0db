#pragma once

/// Loads and caches compiled Lua chunks by file name.
class LuaManager
{
public:
    virtual ~LuaManager() = default;
};
