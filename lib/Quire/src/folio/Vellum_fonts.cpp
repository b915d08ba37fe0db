#include "folio/Vellum.h"
#include "quire/font.h"
#include "quire/player.h"
#include "quire/text_character_def.h"
#include "quire/utf8.h"

#include <vector>

int Vellum::PreloadGlyphs(const std::uint16_t* codes, int count, const char* fontName, int size,
                          bool bold, bool italic, const quire::filter* glyphFilter)
{
    if (m_player == nullptr || codes == nullptr || count <= 0 || fontName == nullptr)
    {
        return 0;
    }
    const quire::smart_ptr<quire::font> preloadFont(new quire::font(m_player.get()));
    preloadFont->set_name(quire::qu_string(fontName));
    preloadFont->set_bold(bold);
    preloadFont->set_italic(italic);
    return quire::preload_glyph_codes(m_player->get_context(), codes, count, preloadFont.get(),
                                      size, glyphFilter);
}

int Vellum::PreloadGlyphs(const char* text, const char* fontName, int size, bool bold, bool italic,
                          const quire::filter* glyphFilter)
{
    if (text == nullptr)
    {
        return 0;
    }
    std::vector<std::uint16_t> codes;
    while (const std::uint32_t code = quire::decode_next_unicode_character(&text))
    {
        // The glyph atlases hold the basic multilingual plane only.
        if (code <= 0xFFFF)
        {
            codes.push_back(static_cast<std::uint16_t>(code));
        }
    }
    if (codes.empty())
    {
        return 0;
    }
    return PreloadGlyphs(codes.data(), static_cast<int>(codes.size()), fontName, size, bold, italic,
                         glyphFilter);
}
