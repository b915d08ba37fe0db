#pragma once

#include "ferrix/gui/IGUITab.h"

namespace ferrix::gui
{

/// A tab page; it does not register itself with a control (the control's addTab does).
class CGUITab : public IGUITab
{
public:
    CGUITab(core::s32 number, IGUIEnvironment* environment, IGUIElement* parent,
            const core::rect<core::s32>& rectangle, core::s32 id);

    void draw() override;
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    core::s32 getNumber() const override { return m_number; }
    void setNumber(core::s32 number) { m_number = number; }
    void setDrawBackground(bool draw) override { m_drawBackground = draw; }
    void setBackgroundColor(video::SColor color) override { m_backColor = color; }
    bool isDrawingBackground() const override { return m_drawBackground; }
    video::SColor getBackgroundColor() const override { return m_backColor; }
    void setTextColor(video::SColor color) override { m_textColor = color; }
    video::SColor getTextColor() const override { return m_textColor; }

private:
    core::s32 m_number;
    bool m_drawBackground = false;
    video::SColor m_backColor;
    video::SColor m_textColor;
};

}  // namespace ferrix::gui
