#pragma once

#include "ferrix/gui/IGUIStaticText.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace ferrix::gui
{

class CGUIStaticText : public IGUIStaticText
{
public:
    /// A null text gives an empty one; the background takes the skin's face colour.
    CGUIStaticText(const wchar_t* text, bool border, IGUIEnvironment* environment,
                   IGUIElement* parent, core::s32 id, const core::rect<core::s32>& rectangle,
                   bool background = false);
    ~CGUIStaticText() override;

    void updateAbsolutePosition() override;
    void draw() override;
    void setText(const wchar_t* text) override;
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    void setOverrideFont(IGUIFont* font) override;
    IGUIFont* getOverrideFont() const override { return m_overrideFont.get(); }
    void setOverrideColor(video::SColor color) override;
    video::SColor getOverrideColor() const override { return m_overrideColor; }
    void enableOverrideColor(bool enable) override { m_overrideColorEnabled = enable; }
    bool isOverrideColorEnabled() const override { return m_overrideColorEnabled; }
    void setBackgroundColor(video::SColor color) override;
    void setDrawBackground(bool draw) override { m_background = draw; }
    void setDrawBorder(bool draw) override { m_border = draw; }
    void setTextAlignment(EGUI_ALIGNMENT horizontal, EGUI_ALIGNMENT vertical) override;
    void setWordWrap(bool enable) override;
    bool isWordWrapEnabled() const override { return m_wordWrap; }
    core::s32 getTextHeight() const override;
    core::s32 getTextWidth() const override;

    /// The lines of the last word wrap.
    const std::vector<core::stringw>& getWrappedLines() const { return m_wrappedLines; }

private:
    /// The override font, else the skin's default font; null without either.
    IGUIFont* activeFont() const;
    /// Rebuilds the wrapped lines for the current width, text and font.
    void breakText();
    void drawText(IGUIFont* font, core::rect<core::s32> frame);

    std::vector<core::stringw> m_wrappedLines;
    bool m_border;
    EGUI_ALIGNMENT m_hAlign = EGUI_ALIGNMENT::upperLeft;
    EGUI_ALIGNMENT m_vAlign = EGUI_ALIGNMENT::upperLeft;
    bool m_overrideColorEnabled = false;
    bool m_wordWrap = false;
    bool m_background;
    video::SColor m_overrideColor{101, 255, 255, 255};
    video::SColor m_backgroundColor{101, 210, 210, 210};
    boost::intrusive_ptr<IGUIFont> m_overrideFont;
    /// The font of the last wrap; compared only, not held.
    const IGUIFont* m_wrapFont = nullptr;
};

}  // namespace ferrix::gui
