#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/gui/IGUIFont.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace ferrix
{
namespace io
{
class IReadFile;
}  // namespace io
namespace video
{
class ITexture;
class IVideoDriver;
}  // namespace video

namespace gui
{

/// The FreeType library shared by all faces.
class CGUITTLibrary : public IReferenceCounted
{
public:
    CGUITTLibrary();
    ~CGUITTLibrary() override;
    FT_LibraryRec_* handle() const { return m_library; }
    bool isLoaded() const { return m_loaded; }

private:
    FT_LibraryRec_* m_library = nullptr;
    bool m_loaded = false;
};

/// One loaded TrueType face. The first face starts the shared library, the last ends it.
class CGUITTFace : public IReferenceCounted
{
public:
    CGUITTFace();
    ~CGUITTFace() override;
    /// Loads face 0 of the whole file's content, which the face keeps.
    [[nodiscard]] bool load(io::IReadFile* file);
    FT_FaceRec_* handle() const { return m_face; }

    /// The shared library while any face exists; null before or when it failed.
    static CGUITTLibrary* library;

private:
    FT_FaceRec_* m_face = nullptr;
    std::vector<unsigned char> m_memory;
};

/// The cached image of one glyph at one pixel size.
struct CGUITTGlyph
{
    /// Renders glyph index into a square white texture with the coverage in alpha; embolden
    /// thickens it by the border strength (1/64 px). A glyph that fails stays uncached.
    void cache(core::u32 index, CGUITTFace* face, video::IVideoDriver* driver, bool embolden);
    /// Drops the image and removes the texture from the texture manager.
    void Free(video::IVideoDriver* driver);

    bool cached = false;
    core::s32 size = 0;
    core::s32 top = 0;
    core::s32 left = 0;
    core::s32 bitmapWidth = 0;
    core::s32 bitmapRows = 0;
    core::s32 imageSideX = 0;
    core::s32 imageSideY = 0;
    boost::intrusive_ptr<video::ITexture> texture;
    std::vector<core::u8> bitmap;
    core::s32 borderStrength = 0;
    video::SColor borderColor;
};

/// The TrueType font: glyphs rendered by FreeType on first use into textures of their own and
/// drawn as one quad each (two with a border). Narrow text is UTF-8.
class CGUITTFont : public IGUIFont
{
public:
    /// Draws through driver (held).
    explicit CGUITTFont(video::IVideoDriver* driver);
    ~CGUITTFont() override;

    /// Uses face (held) at sizePx pixels with a border of border/64 px in borderColor; false
    /// without a face or driver.
    [[nodiscard]] bool attach(CGUITTFace* face, core::u32 sizePx, core::u32 border = 0,
                              video::SColor borderColor = video::SColor());

    void draw(const wchar_t* text, const core::rect<core::s32>& position, video::SColor color,
              bool hcenter = false, bool vcenter = false,
              const core::rect<core::s32>* clip = nullptr) override;
    void draw(const char* text, const core::rect<core::s32>& position, video::SColor color,
              bool hcenter = false, bool vcenter = false,
              const core::rect<core::s32>* clip = nullptr) override;
    void drawInTexture(const wchar_t* text, video::ITexture* target,
                       const core::rect<core::s32>& position, video::SColor color,
                       bool hcenter = false, bool vcenter = false) override;
    void drawInTexture(const char* text, video::ITexture* target,
                       const core::rect<core::s32>& position, video::SColor color,
                       bool hcenter = false, bool vcenter = false) override;
    core::dimension2d<core::s32> getDimension(const wchar_t* text) const override;
    core::dimension2d<core::s32> getDimension(const char* text) const override;
    core::s32 getCharacterFromPos(const wchar_t* text, core::s32 pixelX) const override;
    void setKerningWidth(core::s32) override {}
    void setKerningHeight(core::s32) override {}
    /// Border glyphs made from now on are emboldened by size × pixel size / 64 px.
    void setBorder(core::u32 size, video::SColor color) override;
    core::s32 getKerningWidth(const wchar_t* = nullptr, const wchar_t* = nullptr) const override
    {
        return 0;
    }
    core::s32 getKerningHeight() const override { return 0; }
    /// Negative values store 0.
    void setTracking(core::s32 tracking) override { m_tracking = tracking < 0 ? 0 : tracking; }
    core::s32 getTracking() const override { return m_tracking; }

    /// The tallest glyph bitmap of the text in pixels.
    virtual core::s32 getHeight(const char* text) const;
    virtual core::s32 getHeight(const wchar_t* text) const;
    /// Alpha of the drawing colour is kept when set, else forced to 255.
    virtual void setTransparency(bool flag) { m_transparency = flag; }
    virtual bool getTransparency() const { return m_transparency; }
    virtual void setAntiAlias(bool flag) { m_antiAlias = flag; }
    virtual bool getAntiAlias() const { return m_antiAlias; }
    /// Frees every cached glyph.
    virtual void clearGlyphs();
    /// Advance of characters without a drawable glyph; 0 or less derives it from the size.
    virtual void setSpaceWidth(core::s32 width) { m_spaceWidth = width; }
    virtual core::s32 getSpaceWidth() const { return m_spaceWidth; }
    virtual core::s32 getCharacterFromPos(const char* text, core::s32 pixelX) const;

    /// FreeType's glyph index of c (0: none), caching its images on first use.
    core::u32 getGlyphByValue(core::u32 c) const;
    /// The pen movement after character c.
    core::s32 getAdvance(core::u32 c) const;
    /// The glyph record of index g (g > 0), null outside the face.
    const CGUITTGlyph* getGlyph(core::u32 g) const;
    /// The pixel size the font was attached at.
    core::s32 getPixelSize() const { return m_glyphs.empty() ? 0 : m_glyphs[0].size; }

private:
    core::s32 tallest(const std::vector<core::u32>& characters) const;
    template <class Text>
    void drawText(const Text& characters, const core::rect<core::s32>& position,
                  video::SColor color, bool hcenter, bool vcenter,
                  const core::rect<core::s32>* clip);
    template <class Text>
    void drawIntoTarget(const Text& characters, video::ITexture* target,
                        const core::rect<core::s32>& position, video::SColor color, bool hcenter,
                        bool vcenter);
    template <class Text>
    core::dimension2d<core::s32> measure(const Text& characters) const;

    boost::intrusive_ptr<video::IVideoDriver> m_driver;
    mutable std::vector<CGUITTGlyph> m_glyphs;
    mutable std::vector<CGUITTGlyph> m_borderGlyphs;
    boost::intrusive_ptr<CGUITTFace> m_face;
    bool m_antiAlias = false;
    bool m_transparency = false;
    core::s32 m_tracking = 0;
    core::s32 m_spaceWidth = 0;
};

/// The characters of UTF-8 text: a stray continuation byte or a byte of 0xF8 and above reads as
/// character 0; continuation bytes are not validated.
std::vector<core::u32> decodeUTF8(const char* text);

}  // namespace gui
}  // namespace ferrix
