#pragma once

#include "ferrix/core/engineString.h"
#include "ferrix/gui/IGUIFont.h"
#include "ferrix/gui/IGUISkin.h"
#include "ferrix/gui/IGUISpriteBank.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix
{
namespace video
{
class IVideoDriver;
}  // namespace video

namespace gui
{

/// The skin: defaults by type (two palettes), fills through the driver's 2D rectangle fills,
/// gradients for the metallic and burning looks.
class CGUISkin : public IGUISkin
{
public:
    /// driver (not held) may be null: then nothing is drawn.
    CGUISkin(EGUI_SKIN_TYPE type, video::IVideoDriver* driver);

    video::SColor getColor(EGUI_DEFAULT_COLOR color) const override;
    void setColor(EGUI_DEFAULT_COLOR which, video::SColor newColor) override;
    core::s32 getSize(EGUI_DEFAULT_SIZE size) const override;
    const wchar_t* getDefaultText(EGUI_DEFAULT_TEXT text) const override;
    void setDefaultText(EGUI_DEFAULT_TEXT which, const wchar_t* newText) override;
    void setSize(EGUI_DEFAULT_SIZE which, core::s32 size) override;
    IGUIFont* getFont(EGUI_DEFAULT_FONT which = EGDF_DEFAULT) const override;
    void setFont(IGUIFont* font, EGUI_DEFAULT_FONT which = EGDF_DEFAULT) override;
    IGUISpriteBank* getSpriteBank() const override { return m_spriteBank.get(); }
    void setSpriteBank(IGUISpriteBank* bank) override { m_spriteBank = bank; }
    core::u32 getIcon(EGUI_DEFAULT_ICON icon) const override;
    void setIcon(EGUI_DEFAULT_ICON icon, core::u32 index) override;

    void draw3DButtonPaneStandard(IGUIElement* element, const core::rect<core::s32>& r,
                                  const core::rect<core::s32>* clip = nullptr) override;
    void draw3DButtonPanePressed(IGUIElement* element, const core::rect<core::s32>& r,
                                 const core::rect<core::s32>* clip = nullptr) override;
    void draw3DSunkenPane(IGUIElement* element, video::SColor bgcolor, bool flat,
                          bool fillBackGround, const core::rect<core::s32>& r,
                          const core::rect<core::s32>* clip = nullptr) override;
    core::rect<core::s32> draw3DWindowBackground(
        IGUIElement* element, bool drawTitleBar, video::SColor titleBarColor,
        const core::rect<core::s32>& r, const core::rect<core::s32>* clip = nullptr) override;
    void draw3DMenuPane(IGUIElement* element, const core::rect<core::s32>& r,
                        const core::rect<core::s32>* clip = nullptr) override;
    void draw3DToolBar(IGUIElement* element, const core::rect<core::s32>& r,
                       const core::rect<core::s32>* clip = nullptr) override;
    void draw3DTabButton(IGUIElement* element, bool active, const core::rect<core::s32>& r,
                         const core::rect<core::s32>* clip = nullptr,
                         EGUI_ALIGNMENT alignment = EGUI_ALIGNMENT::upperLeft) override;
    void draw3DTabBody(IGUIElement* element, bool border, bool background,
                       const core::rect<core::s32>& r, const core::rect<core::s32>* clip = nullptr,
                       core::s32 tabHeight = -1,
                       EGUI_ALIGNMENT alignment = EGUI_ALIGNMENT::upperLeft) override;
    void drawIcon(IGUIElement* element, EGUI_DEFAULT_ICON icon,
                  const core::position2d<core::s32> position, core::u32 startTimeMs = 0,
                  core::u32 currentTimeMs = 0, bool loop = false,
                  const core::rect<core::s32>* clip = nullptr) override;
    void draw2DRectangle(IGUIElement* element, video::SColor color,
                         const core::rect<core::s32>& pos,
                         const core::rect<core::s32>* clip = nullptr) override;
    EGUI_SKIN_TYPE getType() const override { return m_type; }

    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    /// Moves c toward o keeping the share keep of c, per channel in single precision.
    static video::SColor mix(video::SColor c, video::SColor o, core::f32 keep);

private:
    void fill(video::SColor color, const core::rect<core::s32>& r,
              const core::rect<core::s32>* clip) const;
    void cornerFill(const core::rect<core::s32>& r, video::SColor ul, video::SColor ll,
                    video::SColor ur, video::SColor lr, const core::rect<core::s32>* clip) const;
    /// Fills r with the face colour; with gradients it blends into rightEnd on the right.
    void fillFace(const core::rect<core::s32>& r, video::SColor rightEnd,
                  const core::rect<core::s32>* clip) const;
    /// The six lines around windows and menus.
    void drawFrame(const core::rect<core::s32>& r, const core::rect<core::s32>* clip) const;

    video::SColor m_colors[EGDC_COUNT];
    core::s32 m_sizes[EGDS_COUNT];
    core::u32 m_icons[EGDI_COUNT];
    boost::intrusive_ptr<IGUIFont> m_fonts[EGDF_COUNT];
    boost::intrusive_ptr<IGUISpriteBank> m_spriteBank;
    core::stringw m_texts[EGDT_COUNT];
    video::IVideoDriver* m_driver;
    bool m_useGradient;
    EGUI_SKIN_TYPE m_type;
};

}  // namespace gui
}  // namespace ferrix
