#pragma once

#include "Core/ObjectManager/ObjectHandle.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GameObject;
class SWFAnimToolTip;

/// The item tooltips over the drops lying in the level: a drop that lands shows its item's
/// coloured name in one pooled tooltip of the HUD movie, which follows the drop on the screen,
/// fades out after a while, and goes at once when the drop is taken. The tooltips belong to the HUD
/// movie: they all go when it is handed over. One instance; main thread.
class SWFAnimDropTips
{
public:
    /// How long a landed drop's name stays before it fades out, in milliseconds of frame time.
    static constexpr int SHOWN_MS = 3000;
    /// How far above the drop's middle the name floats, world units.
    static constexpr float RAISE = 60.0f;

    static SWFAnimDropTips& GetInstance();

    /// The drop's tooltip fades in with text (HTML), in the colour 0xAARRGGBB; a drop showing
    /// one already shows the new text. Nothing while the HUD movie has no tooltip clip.
    void Show(const GameObject& drop, const std::string& text, std::uint32_t colour);
    /// The drop's tooltip, if it shows one, goes at once (the drop was taken).
    void Forget(const GameObject& drop);
    /// The frame's step: every tooltip follows its drop and steps through its fading; one whose
    /// drop is gone or hidden goes, and one that has faded out gives its clip back.
    void Update();
    /// Every tooltip gives its clip back (the HUD movie goes or changes).
    void Flush();
    /// The tooltips being shown or fading.
    std::size_t GetCount() const { return m_tips.size(); }

private:
    SWFAnimDropTips() = default;
    struct Tip
    {
        ObjectHandle drop;
        std::unique_ptr<SWFAnimToolTip> tip;
    };
    Tip* Find(const GameObject& drop);

    std::vector<Tip> m_tips;
};
