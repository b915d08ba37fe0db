#pragma once

class Level;
class StateBase;

/// The game state that runs a level.
class GSLevel
{
public:
    /// The running level, or null; not owned.
    inline static Level* s_level = nullptr;
    /// The level state object, compared with the top of the state stack; not owned.
    inline static StateBase* s_gsLevel = nullptr;
};
