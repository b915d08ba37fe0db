#pragma once

#include <cstdint>

/// The level's save: which objects changed and the level's checkpoint. Until level saves are
/// written to the save folder it only keeps its blocked flag and counts what would be written.
/// Main thread only.
class LevelSavegame
{
public:
    /// The save of slot, hub, level row and difficulty.
    LevelSavegame(unsigned long slot, std::int32_t hub, std::int32_t levelIndex,
                  std::int32_t difficulty)
        : m_slot(slot), m_hub(hub), m_levelIndex(levelIndex), m_difficulty(difficulty)
    {
    }

    /// Writes the level state; nothing while blocked.
    void Save()
    {
        if (!m_blocked)
        {
            ++m_saves;
        }
    }
    /// Writes and reads the checkpoint of slot, hub and level.
    void SaveCheckPoint(unsigned long slot, std::int32_t hub, std::int32_t levelIndex)
    {
        (void)slot;
        (void)hub;
        (void)levelIndex;
        ++m_checkpointSaves;
    }
    void LoadCheckPoint(unsigned long slot, std::int32_t hub, std::int32_t levelIndex)
    {
        (void)slot;
        (void)hub;
        (void)levelIndex;
        ++m_checkpointLoads;
    }
    /// Whether a checkpoint of this level exists.
    bool ValidateCheckpoint() const { return m_checkpointSaves > 0; }

    bool m_blocked = false;
    std::int32_t m_saves = 0;
    std::int32_t m_checkpointSaves = 0;
    std::int32_t m_checkpointLoads = 0;
    unsigned long m_slot;
    std::int32_t m_hub;
    std::int32_t m_levelIndex;
    std::int32_t m_difficulty;
};
