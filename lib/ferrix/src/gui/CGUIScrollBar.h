#pragma once

#include "ferrix/gui/IGUIScrollBar.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::gui
{

class IGUIButton;

class CGUIScrollBar : public IGUIScrollBar
{
public:
    /// A tab stop at position 0 with its two buttons made; environment and parent are not held.
    CGUIScrollBar(bool horizontal, IGUIEnvironment* environment, IGUIElement* parent, core::s32 id,
                  const core::rect<core::s32>& rectangle, bool noClip = false);
    ~CGUIScrollBar() override;

    bool onEvent(const SEvent& event) override;
    /// Lays the bar out, then places the buttons and the thumb again.
    void updateAbsolutePosition() override;
    /// Steps a held tray press toward the pointer (every 200 ms of real time), then draws.
    void draw() override;
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    core::s32 getMax() const override { return m_max; }
    void setMax(core::s32 max) override;
    core::s32 getSmallStep() const override { return m_smallStep; }
    void setSmallStep(core::s32 step) override { m_smallStep = step > 0 ? step : 10; }
    core::s32 getLargeStep() const override { return m_largeStep; }
    void setLargeStep(core::s32 step) override { m_largeStep = step > 0 ? step : 50; }
    core::s32 getPos() const override { return m_pos; }
    void setPos(core::s32 pos) override;

    /// The button at the top or left end and the one at the other end (not held by the caller).
    IGUIButton* getUpButton() const { return m_upButton.get(); }
    IGUIButton* getDownButton() const { return m_downButton.get(); }
    /// The screen rectangle of the thumb as last drawn.
    const core::rect<core::s32>& getThumbRect() const { return m_thumbRect; }

private:
    /// Creates the buttons when missing and gives them their place, alignment and arrows.
    void refreshControls();
    /// Makes one end button when missing, then places it and sets its arrow sprite.
    void placeButton(boost::intrusive_ptr<IGUIButton>& button, const core::rect<core::s32>& r,
                     core::u32 icon, const EGUI_ALIGNMENT (&align)[4]);
    core::s32 thickness() const;
    core::s32 length() const;
    /// The position the pointer at point stands for, not clamped.
    core::s32 positionFromPointer(const core::position2d<core::s32>& point) const;
    void updateThumb();
    bool onMouse(const SEvent& event);
    bool onKey(const SEvent& event);
    /// Tells the parent, when there is one.
    void postChanged();

    boost::intrusive_ptr<IGUIButton> m_upButton;
    boost::intrusive_ptr<IGUIButton> m_downButton;
    core::rect<core::s32> m_thumbRect;
    bool m_dragging = false;
    bool m_horizontal;
    bool m_thumbDrag = false;
    bool m_trayHeld = false;
    core::s32 m_pos = 0;
    core::s32 m_thumbCentre = 0;
    core::s32 m_thumbSize = 0;
    core::s32 m_max = 100;
    core::s32 m_smallStep = 10;
    core::s32 m_largeStep = 50;
    core::s32 m_targetPos = 0;
    /// Real time (ms) of the last tray step.
    core::u32 m_lastStepTimeMs = 0;
};

}  // namespace ferrix::gui
