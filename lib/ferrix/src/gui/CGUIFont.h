#pragma once

#include "ferrix/gui/IGUIFont.h"
#include "ferrix/gui/IGUISpriteBank.h"
#include "ferrix/io/IIrrXMLReader.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/IVideoDriver.h"

#include <boost/intrusive_ptr.hpp>

#include <map>
#include <vector>

namespace ferrix
{
namespace io
{
class IReadFile;
}  // namespace io

namespace gui
{

class IGUIEnvironment;

/// The bitmap font: every character is a sprite of the font's own sprite bank, built from a
/// font image whose marker pixels frame the characters or from an XML font description. Wide
/// text only; the narrow operations do nothing.
class CGUIFont : public IGUIFont
{
public:
    /// Per character: pen moves before (underhang) and after (overhang) the glyph, the glyph's
    /// width and its sprite.
    struct SFontArea
    {
        core::s32 underhang = 0;
        core::s32 overhang = 0;
        core::s32 width = 0;
        core::u32 spriteno = 0;
    };

    /// Takes the environment's driver and a new sprite bank registered under fileName; without
    /// an environment, or when the name is taken, nothing loads.
    CGUIFont(IGUIEnvironment* environment, const char* fileName);

    /// From a font image file; false (logged) when it cannot be loaded.
    [[nodiscard]] bool load(const char* fileName);
    [[nodiscard]] bool load(io::IReadFile* file);
    /// From an XML font description; relative texture names are relative to folder (the
    /// description's own).
    [[nodiscard]] bool load(io::IXMLReader* xml, const core::stringc& folder);
    /// Builds the characters 32, 33, ... from the marker pixels of image; false (logged) for
    /// an unsupported format or missing or unbalanced markers.
    [[nodiscard]] bool loadTexture(const boost::intrusive_ptr<video::CImage>& image,
                                   const char* name);

    void draw(const wchar_t* text, const core::rect<core::s32>& position, video::SColor color,
              bool hcenter = false, bool vcenter = false,
              const core::rect<core::s32>* clip = nullptr) override;
    void draw(const char*, const core::rect<core::s32>&, video::SColor, bool = false, bool = false,
              const core::rect<core::s32>* = nullptr) override
    {
    }
    void drawInTexture(const wchar_t*, video::ITexture*, const core::rect<core::s32>&,
                       video::SColor, bool = false, bool = false) override
    {
    }
    void drawInTexture(const char*, video::ITexture*, const core::rect<core::s32>&, video::SColor,
                       bool = false, bool = false) override
    {
    }
    core::dimension2d<core::s32> getDimension(const wchar_t* text) const override;
    core::dimension2d<core::s32> getDimension(const char*) const override { return {0, 0}; }
    core::s32 getCharacterFromPos(const wchar_t* text, core::s32 pixelX) const override;
    EGUI_FONT_TYPE getType() const override { return EGFT_BITMAP; }
    void setKerningWidth(core::s32 kerning) override { m_kerningWidth = kerning; }
    void setKerningHeight(core::s32 kerning) override { m_kerningHeight = kerning; }
    void setBorder(core::u32, video::SColor) override {}
    core::s32 getKerningWidth(const wchar_t* thisLetter = nullptr,
                              const wchar_t* previousLetter = nullptr) const override;
    core::s32 getKerningHeight() const override { return m_kerningHeight; }
    void setTracking(core::s32) override {}
    core::s32 getTracking() const override { return 0; }

    /// The font's bank (held by the font), null when it has none.
    virtual IGUISpriteBank* getSpriteBank() const { return m_spriteBank.get(); }
    virtual core::u32 getSpriteNoFromChar(const wchar_t* c) const;

    const std::vector<SFontArea>& getAreas() const { return m_areas; }
    core::s32 getLineHeight() const { return m_lineHeight; }
    core::u32 getFallbackArea() const { return m_fallbackArea; }
    /// The area index of c (the fallback for an unmapped character).
    core::u32 getAreaFromCharacter(wchar_t c) const;

private:
    /// Pixel scan over 16-bit (R5G5B5A1) or 32-bit pixels; returns the lower-right count.
    template <class Pixel>
    core::u32 scanMarkers(Pixel* pixels, core::s32 width, core::s32 height, core::u32 pitch);
    void addCharacter(wchar_t c, const core::rect<core::s32>& r, core::u32 texture,
                      core::s32 underhang, core::s32 overhang, bool replace);
    void finishLoad();
    /// Loads through the texture manager with mipmaps off, nearest filtering.
    boost::intrusive_ptr<video::ITexture> makeTexture(
        const char* name, const boost::intrusive_ptr<video::CImage>& image);

    std::vector<SFontArea> m_areas;
    std::map<wchar_t, core::u32> m_characterToArea;
    boost::intrusive_ptr<video::IVideoDriver> m_driver;
    boost::intrusive_ptr<IGUISpriteBank> m_spriteBank;
    IGUIEnvironment* m_environment;
    core::u32 m_fallbackArea = 0;
    core::s32 m_lineHeight = 0;
    core::s32 m_kerningWidth = 0;
    core::s32 m_kerningHeight = 0;
};

}  // namespace gui
}  // namespace ferrix
