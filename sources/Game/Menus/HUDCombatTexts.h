#pragma once

#include "Game/Objects/Characters/CharacterHooks.h"

/// The characters' floating combat texts and numbers, played as the HUD movie's "anim_"
/// animations. Installed while the HUD movie is loaded. Main thread only.
class HUDCombatTexts : public CharacterHooks
{
public:
    static HUDCombatTexts& GetInstance();

    /// The text of the string id, in the style named style.
    void PlayScrollingCombatText(const char* style, const Point3D<float>& position,
                                 std::int32_t stringId, std::uint32_t argb) override;
    void PlayScrollingCombatValue(const char* style, const Point3D<float>& position,
                                  std::int32_t value, std::uint32_t argb) override;
    void PlayScrollingCombatAmount(const char* style, const Point3D<float>& position,
                                   std::int32_t stringId, std::int32_t value,
                                   std::uint32_t argb) override;
};
