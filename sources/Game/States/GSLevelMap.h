#pragma once

#include <cstdint>

class StateBase;

/// The world-map state. Until the world map arrives there is no state to switch to.
class GSLevelMap
{
public:
    /// The world-map state of map, to be switched to (not owned); null while none exists.
    static StateBase* Inst(std::int32_t map)
    {
        s_lastMap = map;
        return s_state;
    }

    /// The state Inst gives; not owned.
    inline static StateBase* s_state = nullptr;
    inline static std::int32_t s_lastMap = -1;
};
