#pragma once

#include <cstdint>
#include <string>

class Level;
class StateBase;

/// What the last GSLevel::LoadLevel was given.
struct LevelLoadRequest
{
    std::string name;
    std::int32_t entry = 0;
    std::uint32_t slot = 0;
    std::uint32_t seed = 0;
    std::uint32_t seed2 = 0;
    bool flagA = false;
    bool flagB = false;
    std::int32_t handedOver = -1;
    std::int32_t option = 0;
};

/// The game state that runs a level. Until levels arrive LoadLevel only records its request.
class GSLevel
{
public:
    /// Switches to the level state and starts loading name with these values.
    static void LoadLevel(const char* name, std::int32_t entry, std::uint32_t slot,
                          std::uint32_t seed, std::uint32_t seed2, bool flagA, bool flagB,
                          std::int32_t handedOver, std::int32_t option)
    {
        s_lastLoad = {name != nullptr ? name : "",
                      entry,
                      slot,
                      seed,
                      seed2,
                      flagA,
                      flagB,
                      handedOver,
                      option};
        ++s_loadCount;
    }

    /// The running level, or null; not owned.
    inline static Level* s_level = nullptr;
    /// The level state object, compared with the top of the state stack; not owned.
    inline static StateBase* s_gsLevel = nullptr;
    inline static LevelLoadRequest s_lastLoad;
    inline static std::int32_t s_loadCount = 0;
};
