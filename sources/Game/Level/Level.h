#pragma once

#include "Core/EventManager/EventManager.h"

class LevelConfig;

/// The running level; also the event manager of its quest events (it never updates itself).
class Level : public EventManager
{
public:
    /// The load step once loading has finished.
    static constexpr int LOAD_STEP_DONE = 38;

    /// Load step, 0 to LOAD_STEP_DONE while the level loads step by step.
    int m_loadStep = 0;
    bool m_isLoaded = false;
    /// Set by the application before it leaves the level.
    bool m_isBeingLeft = false;
    /// Set by the menu command that pauses the level.
    bool m_levelPause = false;
    /// The level's settings, or null before they are read; not owned.
    LevelConfig* m_levelConfig = nullptr;
};
