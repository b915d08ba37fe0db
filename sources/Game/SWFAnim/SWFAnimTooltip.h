#pragma once

class SWFAnim;

/// The item tooltip: one pooled "anim_item_info" clip of the HUD movie that fades in, stays
/// and fades out (its frame labels "fade_in", "show" and "fade_out"; the end of each is the
/// clip stopping). Holds its wrapper from construction or FadeIn until the first update while
/// hidden. Main thread.
class SWFAnimToolTip
{
public:
    static constexpr const char* CLIP = "anim_item_info";
    enum State
    {
        HIDDEN = 0,
        FADING_IN = 1,
        SHOWN = 2,
        FADING_OUT = 3
    };

    /// Hidden, holding a wrapper (null, after an assertion, when the HUD has no such clip).
    SWFAnimToolTip();
    /// Gives the wrapper back.
    ~SWFAnimToolTip();
    SWFAnimToolTip(const SWFAnimToolTip&) = delete;
    SWFAnimToolTip& operator=(const SWFAnimToolTip&) = delete;

    /// From hidden or fading out: fades in (taking a wrapper when none is held). Always stops a
    /// running countdown.
    void FadeIn();
    /// While fading in or shown and no countdown runs: a negative delayMs fades out now, a
    /// positive one after that many milliseconds of frame time, 0 keeps it shown.
    void FadeOut(int delayMs);
    /// The frame's step through the states.
    void Update();
    /// Not hidden, with a wrapper whose clip is visible.
    bool IsVisible() const;

    State GetState() const { return m_state; }
    /// The wrapper held, or null; not owned.
    SWFAnim* GetAnim() const { return m_anim; }

private:
    int m_delayMs = 0;
    State m_state = HIDDEN;
    SWFAnim* m_anim = nullptr;
};
