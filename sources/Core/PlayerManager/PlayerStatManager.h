#pragma once

/// The per-player statistics; its one instance is Singleton<PlayerStatManager>::s_inst.
class PlayerStatManager
{
public:
    /// Clears the statistics.
    void Reset() { ++m_resetCount; }

    int m_resetCount = 0;
};
