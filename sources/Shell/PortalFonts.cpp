// Glyphs are rendered by FreeType as 8-bit coverage and kept by code, size and weight; the
// cache is emptied when it grows past a bound, since pages may hand any text over.
#include "Shell/PortalFonts.h"

#include "ferrix/os/Printer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstddef>

namespace
{

/// The faces, relative to the bundle: the device fonts and the Chinese face (which also holds
/// kana and hangul).
constexpr const char* FACE_FILES[] = {"/System/Library/Fonts/Cache/Helvetica.ttf",
                                      "/System/Library/Fonts/Cache/HelveticaBold.ttf",
                                      "/data/wqy-zenhei.ttf"};
constexpr std::size_t MAX_CACHED_GLYPHS = 4096;

std::uint64_t Key(char32_t code, int sizePx, bool bold)
{
    return (static_cast<std::uint64_t>(code) << 16) | (static_cast<std::uint64_t>(sizePx) << 1) |
           (bold ? 1u : 0u);
}

}  // namespace

PortalFonts::~PortalFonts()
{
    for (FT_FaceRec_* face : m_faces)
    {
        if (face != nullptr)
        {
            FT_Done_Face(face);
        }
    }
    if (m_library != nullptr)
    {
        FT_Done_FreeType(m_library);
    }
}

bool PortalFonts::Load(const std::string& bundleFolder)
{
    if (m_library == nullptr && FT_Init_FreeType(&m_library) != 0)
    {
        m_library = nullptr;
        ferrix::os::Printer::log("portal fonts: FreeType cannot start", ferrix::ELL_ERROR);
        return false;
    }
    for (int face = PLAIN; face < FACE_COUNT; ++face)
    {
        if (m_faces[face] != nullptr)
        {
            continue;
        }
        const std::string path = bundleFolder + FACE_FILES[face];
        if (FT_New_Face(m_library, path.c_str(), 0, &m_faces[face]) != 0)
        {
            m_faces[face] = nullptr;
            ferrix::os::Printer::logf(ferrix::ELL_WARNING, "portal fonts: no face in \"%s\"",
                                      path.c_str());
        }
    }
    return m_faces[PLAIN] != nullptr;
}

bool PortalFonts::Render(FT_FaceRec_* face, char32_t code, int sizePx, Glyph& glyph)
{
    const FT_UInt index = face != nullptr ? FT_Get_Char_Index(face, code) : 0;
    if (index == 0 || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(sizePx)) != 0 ||
        FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0)
    {
        return false;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows > 0)
    {
        return false;
    }
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.advance = static_cast<int>(slot->advance.x >> 6);
    glyph.coverage.resize(static_cast<std::size_t>(glyph.width) *
                          static_cast<std::size_t>(glyph.height));
    for (int row = 0; row < glyph.height; ++row)
    {
        const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) *
                                                          static_cast<std::ptrdiff_t>(bitmap.pitch);
        std::copy_n(source, glyph.width,
                    glyph.coverage.begin() + static_cast<std::ptrdiff_t>(row) * glyph.width);
    }
    return true;
}

const PortalFonts::Glyph* PortalFonts::Find(char32_t code, int sizePx, bool bold)
{
    if (sizePx < 1 || sizePx > MAX_SIZE_PX)
    {
        return nullptr;
    }
    const std::uint64_t key = Key(code, sizePx, bold);
    if (const auto found = m_glyphs.find(key); found != m_glyphs.end())
    {
        return found->second.advance > 0 || !found->second.coverage.empty() ? &found->second
                                                                            : nullptr;
    }
    if (m_glyphs.size() >= MAX_CACHED_GLYPHS)
    {
        m_glyphs.clear();
    }
    Glyph& glyph = m_glyphs[key];
    const bool rendered = (bold && Render(m_faces[BOLD], code, sizePx, glyph)) ||
                          Render(m_faces[PLAIN], code, sizePx, glyph) ||
                          Render(m_faces[ASIAN], code, sizePx, glyph);
    if (!rendered)
    {
        glyph = Glyph();
        return nullptr;
    }
    return &glyph;
}

bool PortalFonts::SizePlain(int sizePx)
{
    return m_faces[PLAIN] != nullptr && sizePx >= 1 && sizePx <= MAX_SIZE_PX &&
           FT_Set_Pixel_Sizes(m_faces[PLAIN], 0, static_cast<FT_UInt>(sizePx)) == 0;
}

int PortalFonts::Ascent(int sizePx)
{
    return SizePlain(sizePx) ? static_cast<int>(m_faces[PLAIN]->size->metrics.ascender >> 6) : 0;
}

int PortalFonts::Descent(int sizePx)
{
    return SizePlain(sizePx) ? static_cast<int>(-(m_faces[PLAIN]->size->metrics.descender >> 6))
                             : 0;
}
