#pragma once

#include "Utils/Point3D.h"

#include <cstdint>

class Character;

/// What characters ask of parts of the game that are built apart from them: the floating
/// combat text (the HUD, which installs its hooks while its movie is loaded) and the per-player
/// statistics. The idle instance, installed otherwise, does nothing. Main thread only.
class CharacterHooks
{
public:
    virtual ~CharacterHooks() = default;

    /// A floating text (string id: sheet × 65536 + index) or number over position, ARGB colour.
    virtual void PlayScrollingCombatText(const char* style, const Point3D<float>& position,
                                         std::int32_t stringId, std::uint32_t argb)
    {
        (void)style;
        (void)position;
        (void)stringId;
        (void)argb;
    }
    virtual void PlayScrollingCombatValue(const char* style, const Point3D<float>& position,
                                          std::int32_t value, std::uint32_t argb)
    {
        (void)style;
        (void)position;
        (void)value;
        (void)argb;
    }
    /// The text of a string id with its number escape filled with value, over position.
    virtual void PlayScrollingCombatAmount(const char* style, const Point3D<float>& position,
                                           std::int32_t stringId, std::int32_t value,
                                           std::uint32_t argb)
    {
        (void)style;
        (void)position;
        (void)stringId;
        (void)value;
        (void)argb;
    }
    /// Adds amount to statistic of player's character.
    virtual void IncreaseStat(int statistic, std::int32_t amount, const Character& player)
    {
        (void)statistic;
        (void)amount;
        (void)player;
    }

    /// The installed hooks (never null).
    static CharacterHooks& Get() { return *s_inst; }
    /// Installs hooks (not owned; they must outlive their use); null puts the idle ones back.
    static void Install(CharacterHooks* hooks) { s_inst = hooks != nullptr ? hooks : &s_idle; }

private:
    static CharacterHooks s_idle;
    static CharacterHooks* s_inst;
};

inline CharacterHooks CharacterHooks::s_idle;
inline CharacterHooks* CharacterHooks::s_inst = &CharacterHooks::s_idle;
