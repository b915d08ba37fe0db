#pragma once

#include "ferrix/gui/IGUIToolBar.h"

namespace ferrix::gui
{

/// The tool bar. Its height is the skin's menu height; it follows its parent's width.
class CGUIToolBar : public IGUIToolBar
{
public:
    /// rectangle is replaced by the place below the bars already at the parent's top.
    CGUIToolBar(IGUIEnvironment* environment, IGUIElement* parent, core::s32 id,
                const core::rect<core::s32>& rectangle);

    bool onEvent(const SEvent& event) override;
    void updateAbsolutePosition() override;
    void draw() override;
    IGUIButton* addButton(core::s32 id = -1, const wchar_t* text = nullptr,
                          const wchar_t* toolTipText = nullptr,
                          const boost::intrusive_ptr<video::ITexture>& image = nullptr,
                          const boost::intrusive_ptr<video::ITexture>& pressedImage = nullptr,
                          bool isPushButton = false, bool useAlphaChannel = false) override;

private:
    /// Left edge, relative to the bar, after which the next button goes.
    core::s32 m_buttonX = 5;
};

}  // namespace ferrix::gui
