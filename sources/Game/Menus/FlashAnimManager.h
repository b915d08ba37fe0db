#pragma once

#include "Game/Menus/CachedCharacter.h"

#include "ferrix/core/vector3d.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Folio;

/// One running flash animation over the 3D view.
struct FlashAnimContext
{
    static constexpr std::uint32_t FLAG_ACTIVE = 1;
    /// The slot is released after the clip's last frame.
    static constexpr std::uint32_t FLAG_RELEASE_AT_END = 2;
    static constexpr std::size_t TEXT_SIZE = 48;

    /// Offset in movie pixels added to the clip's authored position.
    int x = 0;
    int y = 0;
    /// ARGB added to the text field's colour.
    std::uint32_t colour = 0;
    int frame = 0;
    /// Milliseconds gathered toward the next frame.
    int elapsed = 0;
    std::uint32_t flags = 0;
    int style = -1;
    int instance = 0;
    char text[TEXT_SIZE] = {};
};

/// Short flash animations (scrolling combat texts, rewards) played at the screen position of a
/// world point. The HUD movie holds one hidden template clip per style, named "anim_..."; the
/// manager clones a template on demand (eight copies per style at most), runs up to twelve
/// animations with its own frame clock and draws them itself before the HUD movie draws. One
/// instance for the program; main thread only.
class FlashAnimManager
{
public:
    static constexpr int SLOT_COUNT = 12;
    static constexpr int INSTANCE_COUNT = 8;
    /// Frame time while a level loads its first steps, or without a scanned movie.
    static constexpr int LOADING_FRAME_MS = 33;
    /// A value from this one on is no number to show.
    static constexpr int VALUE_LIMIT = 2147483646;

    static FlashAnimManager& GetInstance();
    FlashAnimManager(const FlashAnimManager&) = delete;
    FlashAnimManager& operator=(const FlashAnimManager&) = delete;

    /// Finds every "anim_" clip of movie (hidden ones too) as a template and hides it.
    void ScanForAnims(Folio* movie);
    /// When movie is the scanned one: forgets it, its templates and every running animation.
    void ResetScanForAnims(Folio* movie);
    /// The style of an "anim_" clip name; 0 (the first template) when unknown.
    int GetStyleIdFromName(const char* name) const;
    /// Starts style at the screen position of world from startFrame; the slot, or null when
    /// twelve animations already run or the style is unknown.
    FlashAnimContext* PlayFlashAnim(int style, const ferrix::core::vector3df& world, int startFrame,
                                    int flags);
    /// Plays style once with text (up to 46 characters) in colour; the slot or null.
    FlashAnimContext* PlayScrollingCombatText(int style, const ferrix::core::vector3df& world,
                                              const char* text, int colour);
    /// The same with a number.
    FlashAnimContext* PlayScrollingCombatValue(int style, const ferrix::core::vector3df& world,
                                               int value, int colour);
    /// Picks a free copy of the template (cloned when first needed); its index.
    int FindAnimInstance(int style);
    /// Advances the running animations by the frame time.
    void Update();
    /// Draws the running animations, each at its position, frame and colour.
    void Draw();

    const FlashAnimContext& GetSlot(int index) const { return m_slots[index]; }
    int GetTemplateCount() const { return static_cast<int>(m_templates.size()); }
    /// The clip of a copy of a style; null when not made.
    quire::character* GetInstanceClip(int style, int instance) const;

private:
    struct Instance
    {
        CachedCharacter clip;
        CachedCharacter text;
        bool inUse = false;
    };
    /// Entry 0 is the template found in the movie, the others its clones.
    using Template = std::array<Instance, INSTANCE_COUNT>;

    FlashAnimManager() = default;
    /// Milliseconds a frame of the animations lasts now.
    int FrameDuration() const;
    /// Copies text into the slot when it fits, and into the copy's text field.
    void ShowText(FlashAnimContext& slot, const char* text, int colour);

    FlashAnimContext m_slots[SLOT_COUNT];
    Folio* m_movie = nullptr;
    std::vector<Template> m_templates;
    std::map<std::string, int> m_styles;
};
