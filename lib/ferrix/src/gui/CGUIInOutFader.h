#pragma once

#include "ferrix/gui/IGUIInOutFader.h"

namespace ferrix::gui
{

/// The fader: draws nothing until a fade starts; a finished fade-in leaves nothing on screen,
/// a finished fade-out keeps drawing its end colour. Times are engine (virtual) milliseconds.
class CGUIInOutFader : public IGUIInOutFader
{
public:
    /// Black fading between alpha 255 and 0, no fade running.
    CGUIInOutFader(IGUIEnvironment* environment, IGUIElement* parent, core::s32 id,
                   const core::rect<core::s32>& rectangle);

    void draw() override;
    video::SColor getColor() const override { return m_color[1]; }
    void setColor(video::SColor color) override;
    void setColor(video::SColor source, video::SColor destination) override;
    void fadeIn(core::u32 timeMs) override;
    void fadeOut(core::u32 timeMs) override;
    bool isReady() const override;
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

private:
    enum class EFade
    {
        none = 0,
        in = 1,
        out = 2
    };

    void start(EFade action, core::u32 timeMs);

    core::u32 m_startTimeMs = 0;
    core::u32 m_endTimeMs = 0;
    EFade m_action = EFade::none;
    /// Source, then destination.
    video::SColor m_color[2];
    video::SColor m_fullColor;
    video::SColor m_transColor;
};

}  // namespace ferrix::gui
