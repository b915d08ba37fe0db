// Glyph records exist for every glyph of the face from attachment on; images and textures are
// made on first use. Measuring and drawing share one advance rule so text never drifts
// between the two. Wide and UTF-8 text run through the same templates over decoded characters.

#include "ferrix/gui/CGUITTFont.h"

#include "ferrix/io/IReadFile.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/C2DDriver.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/CTextureManager.h"
#include "ferrix/video/ITexture.h"
#include "ferrix/video/IVideoDriver.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ferrix::gui
{

namespace
{

using core::s32;
using core::u32;

constexpr FT_Int32 LOAD_FLAGS = FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING;

/// The smallest power of two strictly greater than v.
s32 powerAbove(s32 v)
{
    s32 side = 1;
    while (side <= v)
    {
        side <<= 1;
    }
    return side;
}

std::vector<u32> wideCharacters(const wchar_t* text)
{
    std::vector<u32> out;
    for (const wchar_t* p = text != nullptr ? text : L""; *p != 0; ++p)
    {
        out.push_back(static_cast<u32>(*p));
    }
    return out;
}

}  // namespace

std::vector<u32> decodeUTF8(const char* text)
{
    std::vector<u32> out;
    const auto* p = reinterpret_cast<const unsigned char*>(text != nullptr ? text : "");
    while (*p != 0)
    {
        const unsigned char lead = *p++;
        s32 more = 0;
        u32 c = 0;
        if (lead < 0x80)
        {
            c = lead;
        }
        else if ((lead & 0xE0) == 0xC0)
        {
            more = 1;
            c = lead & 0x1F;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            more = 2;
            c = lead & 0x0F;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            more = 3;
            c = lead & 0x07;
        }
        for (; more > 0 && *p != 0; --more)
        {
            c = (c << 6) | (*p++ & 0x3F);
        }
        out.push_back(c);
    }
    return out;
}

// ---- Library and face ----

CGUITTLibrary* CGUITTFace::library = nullptr;

CGUITTLibrary::CGUITTLibrary()
{
    FT_Library handle = nullptr;
    m_loaded = FT_Init_FreeType(&handle) == 0;
    m_library = m_loaded ? handle : nullptr;
}

CGUITTLibrary::~CGUITTLibrary()
{
    if (m_library != nullptr)
    {
        FT_Done_FreeType(m_library);
    }
}

CGUITTFace::CGUITTFace()
{
    if (library != nullptr)
    {
        library->grab();
        return;
    }
    library = new CGUITTLibrary();
    if (!library->isLoaded())
    {
        os::Printer::log("FreeType could not be initialised", ELL_ERROR);
        library->drop();
        library = nullptr;
    }
}

CGUITTFace::~CGUITTFace()
{
    if (m_face != nullptr)
    {
        FT_Done_Face(m_face);
    }
    if (library != nullptr && library->drop())
    {
        library = nullptr;
    }
}

bool CGUITTFace::load(io::IReadFile* file)
{
    if (library == nullptr || file == nullptr || m_face != nullptr || file->getSize() <= 0)
    {
        return false;
    }
    m_memory.resize(static_cast<size_t>(file->getSize()));
    if (file->seek(0) == false || file->read(m_memory.data(), static_cast<u32>(m_memory.size())) !=
                                      static_cast<s32>(m_memory.size()))
    {
        m_memory.clear();
        return false;
    }
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library->handle(), m_memory.data(),
                           static_cast<FT_Long>(m_memory.size()), 0, &face) != 0)
    {
        m_memory.clear();
        return false;
    }
    m_face = face;
    return true;
}

// ---- Glyph ----

void CGUITTGlyph::cache(u32 index, CGUITTFace* face, video::IVideoDriver* driver, bool embolden)
{
    FT_Face ft = face != nullptr ? face->handle() : nullptr;
    if (ft == nullptr || driver == nullptr || CGUITTFace::library == nullptr)
    {
        return;
    }
    FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(size));
    if (FT_Load_Glyph(ft, index, LOAD_FLAGS) != 0 || ft->glyph->format != FT_GLYPH_FORMAT_OUTLINE ||
        FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_NORMAL) != 0)
    {
        return;
    }
    FT_GlyphSlot slot = ft->glyph;
    if (embolden && FT_GlyphSlot_Own_Bitmap(slot) == 0)
    {
        (void)FT_Bitmap_Embolden(CGUITTFace::library->handle(), &slot->bitmap, borderStrength,
                                 borderStrength);
    }
    const FT_Bitmap& bits = slot->bitmap;
    bitmapWidth = static_cast<s32>(bits.width);
    bitmapRows = static_cast<s32>(bits.rows);
    top = slot->bitmap_top;
    left = slot->bitmap_left;
    // Rows are copied one by one: FreeType may pad them (the pitch), emboldened ones above all.
    bitmap.assign(static_cast<size_t>(bitmapWidth) * bitmapRows, 0);
    const s32 pitch = bits.pitch < 0 ? -bits.pitch : bits.pitch;
    for (s32 r = 0; r < bitmapRows && bits.buffer != nullptr; ++r)
    {
        std::memcpy(&bitmap[static_cast<size_t>(r) * bitmapWidth], bits.buffer + r * pitch,
                    static_cast<size_t>(bitmapWidth));
    }
    const s32 side = std::max(powerAbove(bitmapWidth), powerAbove(bitmapRows));
    imageSideX = imageSideY = side;

    // In the byte order the GL drivers upload as it is: an image they would first convert,
    // glyph by glyph, with a warning each.
    const boost::intrusive_ptr<video::CImage> image =
        new video::CImage(video::EPF_R8G8B8A8, core::dimension2d<s32>(side, side));
    core::u8* pixels = image->getData();
    if (pixels == nullptr)
    {
        return;
    }
    std::memset(pixels, 0, static_cast<size_t>(image->getPitch()) * side);
    for (s32 r = 0; r < bitmapRows; ++r)
    {
        core::u8* row = pixels + static_cast<size_t>(r) * image->getPitch();
        for (s32 c = 0; c < bitmapWidth; ++c)
        {
            const core::u8 v = bitmap[static_cast<size_t>(r) * bitmapWidth + c];
            if (v != 0)
            {
                // White, the coverage in the alpha byte, which R8G8B8A8 keeps last.
                row[c * 4] = row[c * 4 + 1] = row[c * 4 + 2] = 255;
                row[c * 4 + 3] = v;
            }
        }
    }
    char name[32];
    std::snprintf(name, sizeof name, "TTFontGlyph%u", index);
    texture = driver->getTextureManager()->addTexture(name, image, false);
    cached = texture != nullptr;
    if (texture)
    {
        // Glyphs are drawn texel for pixel: filtering would only smear them into neighbours.
        texture->setMinFilter(video::ETFT_NEAREST);
        texture->setMagFilter(video::ETFT_NEAREST);
    }
}

void CGUITTGlyph::Free(video::IVideoDriver* driver)
{
    bitmap.clear();
    cached = false;
    if (texture && driver != nullptr)
    {
        (void)driver->getTextureManager()->removeTexture(texture);
    }
    texture.reset();
}

// ---- Font ----

CGUITTFont::CGUITTFont(video::IVideoDriver* driver) : m_driver(driver) {}

CGUITTFont::~CGUITTFont()
{
    clearGlyphs();
}

bool CGUITTFont::attach(CGUITTFace* face, u32 sizePx, u32 border, video::SColor borderColor)
{
    if (face == nullptr || face->handle() == nullptr || !m_driver)
    {
        return false;
    }
    m_face = face;
    clearGlyphs();
    const auto count = static_cast<size_t>(face->handle()->num_glyphs);
    m_glyphs.assign(count, CGUITTGlyph());
    m_borderGlyphs.assign(count, CGUITTGlyph());
    for (size_t i = 0; i < count; ++i)
    {
        m_glyphs[i].size = static_cast<s32>(sizePx);
        m_borderGlyphs[i].size = static_cast<s32>(sizePx);
        m_borderGlyphs[i].borderStrength = static_cast<s32>(border);
        m_borderGlyphs[i].borderColor = borderColor;
    }
    return true;
}

void CGUITTFont::clearGlyphs()
{
    for (CGUITTGlyph& glyph : m_glyphs)
    {
        glyph.Free(m_driver.get());
    }
    for (CGUITTGlyph& glyph : m_borderGlyphs)
    {
        glyph.Free(m_driver.get());
    }
    m_glyphs.clear();
    m_borderGlyphs.clear();
}

void CGUITTFont::setBorder(u32 size, video::SColor color)
{
    if (!m_face || m_borderGlyphs.empty())
    {
        return;
    }
    const s32 strength = static_cast<s32>(size) * m_borderGlyphs[0].size;
    for (CGUITTGlyph& glyph : m_borderGlyphs)
    {
        glyph.borderStrength = strength;
        glyph.borderColor = color;
    }
}

const CGUITTGlyph* CGUITTFont::getGlyph(u32 g) const
{
    return g > 0 && g <= m_glyphs.size() ? &m_glyphs[g - 1] : nullptr;
}

u32 CGUITTFont::getGlyphByValue(u32 c) const
{
    if (!m_face || m_face->handle() == nullptr)
    {
        return 0;
    }
    const u32 g = FT_Get_Char_Index(m_face->handle(), c);
    if (g == 0 || g > m_glyphs.size())
    {
        return 0;
    }
    if (!m_glyphs[g - 1].cached)
    {
        m_glyphs[g - 1].cache(g, m_face.get(), m_driver.get(), false);
    }
    CGUITTGlyph& border = m_borderGlyphs[g - 1];
    if (border.borderStrength != 0 && !border.cached)
    {
        border.cache(g, m_face.get(), m_driver.get(), true);
    }
    return g;
}

s32 CGUITTFont::getAdvance(u32 c) const
{
    const u32 g = getGlyphByValue(c);
    const CGUITTGlyph* glyph = getGlyph(g);
    if (glyph != nullptr && glyph->left + glyph->bitmapWidth > 0)
    {
        return glyph->left + glyph->bitmapWidth + m_tracking;
    }
    if (c >= 0x2000)
    {
        return getPixelSize() + m_tracking;
    }
    if (c >= 32)
    {
        return m_spaceWidth > 0 ? m_spaceWidth : m_tracking + getPixelSize() / 2;
    }
    return 0;
}

template <class Text>
core::dimension2d<s32> CGUITTFont::measure(const Text& characters) const
{
    s32 width = 0;
    for (const u32 c : characters)
    {
        width += getAdvance(c);
    }
    return {width, getPixelSize()};
}

core::dimension2d<s32> CGUITTFont::getDimension(const wchar_t* text) const
{
    return measure(wideCharacters(text));
}

core::dimension2d<s32> CGUITTFont::getDimension(const char* text) const
{
    return measure(decodeUTF8(text));
}

namespace
{

template <class Advance>
s32 characterAt(const std::vector<u32>& characters, s32 pixelX, const Advance& advance)
{
    s32 x = 0;
    for (size_t i = 0; i < characters.size(); ++i)
    {
        x += advance(characters[i]);
        if (x >= pixelX)
        {
            return static_cast<s32>(i);
        }
    }
    return -1;
}

}  // namespace

s32 CGUITTFont::getCharacterFromPos(const wchar_t* text, s32 pixelX) const
{
    return characterAt(wideCharacters(text), pixelX, [this](u32 c) { return getAdvance(c); });
}

s32 CGUITTFont::getCharacterFromPos(const char* text, s32 pixelX) const
{
    return characterAt(decodeUTF8(text), pixelX, [this](u32 c) { return getAdvance(c); });
}

s32 CGUITTFont::tallest(const std::vector<u32>& characters) const
{
    s32 height = 0;
    for (const u32 c : characters)
    {
        const CGUITTGlyph* glyph = getGlyph(getGlyphByValue(c));
        height =
            std::max(height, glyph != nullptr ? glyph->bitmapRows : (c >= 32 ? getPixelSize() : 0));
    }
    return height;
}

s32 CGUITTFont::getHeight(const wchar_t* text) const
{
    return tallest(wideCharacters(text));
}

s32 CGUITTFont::getHeight(const char* text) const
{
    return tallest(decodeUTF8(text));
}

template <class Text>
void CGUITTFont::drawText(const Text& characters, const core::rect<s32>& position,
                          video::SColor color, bool hcenter, bool vcenter,
                          const core::rect<s32>* clip)
{
    if (!m_driver || !m_face)
    {
        return;
    }
    const core::dimension2d<s32> dim = measure(characters);
    const s32 x0 =
        position.upperLeftCorner.x + (hcenter ? (position.getWidth() - dim.width) / 2 : 0);
    const s32 y0 =
        position.upperLeftCorner.y + (vcenter ? (position.getHeight() - dim.height) / 2 : 0);
    const auto drawGlyph = [&](const CGUITTGlyph& glyph, s32 x, s32 y, video::SColor tint)
    {
        if (!glyph.texture)
        {
            return;
        }
        if (!m_transparency)
        {
            tint.setAlpha(255);
        }
        video::C2DDriver::draw2DImage(
            m_driver.get(), glyph.texture, core::position2d<s32>(x, y),
            core::rect<s32>(0, 0, glyph.imageSideX - 1, glyph.imageSideY - 1), clip, tint, true);
    };
    if (!m_borderGlyphs.empty() && m_borderGlyphs[0].borderStrength != 0)
    {
        s32 pen = x0;
        for (const u32 c : characters)
        {
            const u32 g = getGlyphByValue(c);
            if (g > 0)
            {
                const CGUITTGlyph& b = m_borderGlyphs[g - 1];
                const CGUITTGlyph& a = m_glyphs[g - 1];
                // The thicker glyph is centred on the normal one.
                const s32 ox = pen - (std::max(0, b.bitmapWidth - a.bitmapWidth) >> 1);
                const s32 oy = y0 - (std::max(0, b.bitmapRows - a.bitmapRows) >> 1);
                drawGlyph(b, ox + b.left, oy + b.size - b.top, b.borderColor);
            }
            pen += getAdvance(c);
        }
    }
    s32 pen = x0;
    for (const u32 c : characters)
    {
        const u32 g = getGlyphByValue(c);
        if (g > 0)
        {
            const CGUITTGlyph& a = m_glyphs[g - 1];
            drawGlyph(a, pen + a.left, y0 + a.size - a.top, color);
        }
        pen += getAdvance(c);
    }
}

void CGUITTFont::draw(const wchar_t* text, const core::rect<s32>& position, video::SColor color,
                      bool hcenter, bool vcenter, const core::rect<s32>* clip)
{
    drawText(wideCharacters(text), position, color, hcenter, vcenter, clip);
}

void CGUITTFont::draw(const char* text, const core::rect<s32>& position, video::SColor color,
                      bool hcenter, bool vcenter, const core::rect<s32>* clip)
{
    drawText(decodeUTF8(text), position, color, hcenter, vcenter, clip);
}

void CGUITTFont::drawInTexture(const wchar_t* text, video::ITexture* target,
                               const core::rect<s32>& position, video::SColor color, bool hcenter,
                               bool vcenter)
{
    drawIntoTarget(wideCharacters(text), target, position, color, hcenter, vcenter);
}

void CGUITTFont::drawInTexture(const char* text, video::ITexture* target,
                               const core::rect<s32>& position, video::SColor color, bool hcenter,
                               bool vcenter)
{
    drawIntoTarget(decodeUTF8(text), target, position, color, hcenter, vcenter);
}

template <class Text>
void CGUITTFont::drawIntoTarget(const Text& characters, video::ITexture* target,
                                const core::rect<s32>& position, video::SColor color, bool hcenter,
                                bool vcenter)
{
    if (!m_driver || target == nullptr)
    {
        return;
    }
    const boost::intrusive_ptr<video::IRenderTarget> renderTarget =
        m_driver->createRenderTarget(target, 0);
    if (!renderTarget)
    {
        os::Printer::log("Could not draw text into a texture: no render target", ELL_ERROR);
        return;
    }
    m_driver->pushRenderTarget(renderTarget);
    if (m_driver->beginScene2D())
    {
        drawText(characters, position, color, hcenter, vcenter, nullptr);
        (void)m_driver->endScene2D();
    }
    (void)m_driver->popRenderTarget();
}

}  // namespace ferrix::gui
