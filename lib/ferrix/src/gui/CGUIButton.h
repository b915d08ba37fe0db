#pragma once

#include "ferrix/gui/IGUIButton.h"
#include "ferrix/video/ITexture.h"

#include <array>

namespace ferrix::gui
{

class CGUIButton : public IGUIButton
{
public:
    /// A tab stop with the next free tab order.
    CGUIButton(IGUIEnvironment* environment, IGUIElement* parent, core::s32 id,
               const core::rect<core::s32>& rectangle, bool noClip = false);
    ~CGUIButton() override;

    bool onEvent(const SEvent& event) override;
    void draw() override;
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    void setOverrideFont(IGUIFont* font) override;
    void setImage(const boost::intrusive_ptr<video::ITexture>& image) override;
    void setImage(const boost::intrusive_ptr<video::ITexture>& image,
                  const core::rect<core::s32>& source) override;
    void setPressedImage(const boost::intrusive_ptr<video::ITexture>& image) override;
    void setPressedImage(const boost::intrusive_ptr<video::ITexture>& image,
                         const core::rect<core::s32>& source) override;
    void setSpriteBank(IGUISpriteBank* bank) override;
    void setSprite(EGUI_BUTTON_STATE state, core::s32 index, video::SColor color,
                   bool loop = false) override;
    void setIsPushButton(bool isPushButton) override { m_isPushButton = isPushButton; }
    void setPressed(bool pressed) override;
    bool isPressed() const override { return m_pressed; }
    void setUseAlphaChannel(bool useAlphaChannel) override { m_useAlphaChannel = useAlphaChannel; }
    bool isAlphaChannelUsed() const override { return m_useAlphaChannel; }
    bool isPushButton() const override { return m_isPushButton; }
    void setDrawBorder(bool border) override { m_border = border; }
    bool isDrawingBorder() const override { return m_border; }

private:
    struct SButtonSprite
    {
        core::s32 Index = -1;
        video::SColor Color;
        bool Loop = false;
    };

    bool onMouse(const SEvent& event);
    bool onKey(const SEvent& event);
    /// The pane, image and sprite of the current state.
    void drawState(class IGUISkin* skin);

    bool m_pressed = false;
    bool m_isPushButton = false;
    bool m_useAlphaChannel = false;
    bool m_border = true;
    core::u32 m_clickTimeMs = 0;
    boost::intrusive_ptr<IGUISpriteBank> m_spriteBank;
    boost::intrusive_ptr<IGUIFont> m_overrideFont;
    std::array<SButtonSprite, EGBS_COUNT> m_sprites{};
    boost::intrusive_ptr<video::ITexture> m_image;
    boost::intrusive_ptr<video::ITexture> m_pressedImage;
    core::rect<core::s32> m_imageRect;
    core::rect<core::s32> m_pressedImageRect;
};

}  // namespace ferrix::gui
