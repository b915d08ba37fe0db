#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/dimension2d.h"
#include "ferrix/core/rect.h"
#include "ferrix/core/types.h"
#include "ferrix/video/SColor.h"

namespace ferrix
{
namespace video
{
class ITexture;
}  // namespace video

namespace gui
{

/// What a font is, as IGUIFont::getType tells the environment.
enum EGUI_FONT_TYPE : core::s32
{
    /// A bitmap font (CGUIFont): characters are sprites of its own sprite bank.
    EGFT_BITMAP = 0,
    /// Every other font, the TrueType font among them.
    EGFT_CUSTOM = 3
};

/// The font every GUI element and the text scene node measure and draw text with. Texts are
/// null-terminated; narrow texts are UTF-8 where a font reads them at all. Main thread only.
class IGUIFont : public IReferenceCounted
{
public:
    /// Draws text on one line in position, its upper-left corner there unless centred
    /// horizontally (hcenter) or vertically (vcenter); cut to clip when not null.
    virtual void draw(const wchar_t* text, const core::rect<core::s32>& position,
                      video::SColor color, bool hcenter = false, bool vcenter = false,
                      const core::rect<core::s32>* clip = nullptr) = 0;
    virtual void draw(const char* text, const core::rect<core::s32>& position, video::SColor color,
                      bool hcenter = false, bool vcenter = false,
                      const core::rect<core::s32>* clip = nullptr) = 0;
    /// Draws text into target (not held) like draw, without a clip; fonts that cannot do
    /// nothing.
    virtual void drawInTexture(const wchar_t* text, video::ITexture* target,
                               const core::rect<core::s32>& position, video::SColor color,
                               bool hcenter = false, bool vcenter = false) = 0;
    virtual void drawInTexture(const char* text, video::ITexture* target,
                               const core::rect<core::s32>& position, video::SColor color,
                               bool hcenter = false, bool vcenter = false) = 0;
    /// Width and height in pixels the text takes.
    virtual core::dimension2d<core::s32> getDimension(const wchar_t* text) const = 0;
    virtual core::dimension2d<core::s32> getDimension(const char* text) const = 0;
    /// Index of the character under pixel offset pixelX from the text's start, or -1 past it.
    virtual core::s32 getCharacterFromPos(const wchar_t* text, core::s32 pixelX) const = 0;
    /// An EGUI_FONT_TYPE value.
    virtual EGUI_FONT_TYPE getType() const { return EGFT_CUSTOM; }
    /// Pixels added after every character (width) and kept for callers (height).
    virtual void setKerningWidth(core::s32 kerning) = 0;
    virtual void setKerningHeight(core::s32 kerning) = 0;
    /// Draws an outline of size pixels in color under the text, where the font can.
    virtual void setBorder(core::u32 size, video::SColor color) = 0;
    /// Pixels between thisLetter and previousLetter (either may be null).
    virtual core::s32 getKerningWidth(const wchar_t* thisLetter = nullptr,
                                      const wchar_t* previousLetter = nullptr) const = 0;
    virtual core::s32 getKerningHeight() const = 0;
    /// Extra pixels after every character, where the font supports it.
    virtual void setTracking(core::s32 tracking) = 0;
    virtual core::s32 getTracking() const = 0;
};

}  // namespace gui
}  // namespace ferrix
