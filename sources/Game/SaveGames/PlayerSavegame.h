#pragma once

#include <cstdint>

/// One player's save file. Until save files arrive it opens nothing and holds no seed.
class PlayerSavegame
{
public:
    /// Opens the save of slot; mode and flag are the save layer's.
    PlayerSavegame(std::int32_t slot, std::int32_t mode, bool flag)
    {
        (void)slot;
        (void)mode;
        (void)flag;
    }

    /// The stored level seed of a difficulty, 0 when none is stored.
    std::uint32_t GetLevelSeed(std::int32_t difficulty) const
    {
        return difficulty >= 0 && difficulty < DIFFICULTY_COUNT ? m_levelSeeds[difficulty] : 0;
    }

    /// The slot of the first save file listed, -1 when there is none. Until save files arrive
    /// the list holds the first slot of a new game, 0.
    static std::int32_t SG_GetFirstSavegameSlot() { return 0; }

    static constexpr std::int32_t DIFFICULTY_COUNT = 4;
    /// The difficulty the level seeds are read for.
    inline static std::int32_t m_difficultyLevel = 0;
    std::uint32_t m_levelSeeds[DIFFICULTY_COUNT] = {};
    /// Set once the save's quest state is synchronised; until then object conditions wait.
    bool m_questSynced = false;
};
