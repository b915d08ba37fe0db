// The TrueType glyph provider over FreeType. Faces open on first use and are shared by every
// style key that maps to the same file; a name without a file is remembered as missing, a file
// FreeType refuses is tried again on the next request. A FreeType start-up failure leaves the
// provider without a library: it answers no glyphs (text falls back to the fonts' own outlines)
// instead of ending the program.
#include "quire/glyph_provider.h"

#include "quire/bitmap_info.h"
#include "quire/fileHooks.h"
#include "quire/image.h"
#include "quire/log.h"
#include "quire/qu_file.h"
#include "quire/render_handler.h"
#include "quire/value_types.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>

namespace quire
{

namespace
{

constexpr int FONT_FILE_BUFFER = 256;
constexpr int FIXED_26_6 = 64;
constexpr float EM_PER_PIXEL_SIZE = 16.0f;  // a 1024-unit em over 64ths of a pixel

std::uint32_t glyph_key(std::uint16_t code, int fontSize)
{
    return static_cast<std::uint32_t>(code) | (static_cast<std::uint32_t>(fontSize) << 16);
}

std::string face_key(const char* name, bool bold, bool italic)
{
    std::string key(name);
    key += bold ? "B" : "";
    key += italic ? "I" : "";
    return key;
}

int next_power_of_two(int value, int least)
{
    int result = least;
    while (result < value && result < (1 << 30))
    {
        result <<= 1;
    }
    return result;
}

/// The whole file through the player's file callbacks; false when it cannot be read.
bool read_font_file(const char* fileName, membuf& data)
{
    qu_file in(fileName, "rb");
    if (in.get_error())
    {
        return false;
    }
    in.go_to_end();
    const int size = in.get_position();
    in.set_position(0);
    if (size <= 0 || !data.resize(size))
    {
        return false;
    }
    return in.read(data.data(), size) == size;
}

}  // namespace

// ---- Font files ----

bool get_fontfile(const char* name, qu_string& file, bool bold, bool italic)
{
    if (name == nullptr)
    {
        return false;
    }
    char mapped[FONT_FILE_BUFFER] = {};
    if (::get_fontfile(name, bold, italic, mapped, FONT_FILE_BUFFER))
    {
        mapped[FONT_FILE_BUFFER - 1] = '\0';
        file = mapped;
        return true;
    }
    if (std::strstr(name, "Times New Roman") == nullptr)
    {
        return false;
    }
    file = "/usr/share/fonts/truetype/times";
    file += bold && italic ? "bi" : bold || italic ? "b" : "";
    file += ".ttf";
    return true;
}

// ---- Faces ----

face_entity::face_entity(const char* fileName, FT_FaceRec_* face, std::unique_ptr<membuf> data)
    : m_file_name(fileName), m_data(std::move(data)), m_face(face)
{
}

face_entity::~face_entity()
{
    FT_Done_Face(m_face);
}

// ---- Provider ----

glyph_provider::glyph_provider(int atlasWidth, int atlasHeight, bool inMemoryFaces, float scale)
    : m_scale(scale), m_in_memory_faces(inMemoryFaces)
{
    const FT_Error error = FT_Init_FreeType(&m_library);
    if (error != 0)
    {
        log_error("can't init FreeType!  error = %d\n", error);
        m_library = nullptr;
        return;
    }
    if (atlasWidth > 0 && atlasHeight > 0)
    {
        m_atlas = std::make_unique<glyph_texture_cache>(atlasWidth, atlasHeight, this);
    }
}

glyph_provider::~glyph_provider()
{
    reset();
    m_atlas.reset();
    if (m_library != nullptr)
    {
        const FT_Error error = FT_Done_FreeType(m_library);
        if (error != 0)
        {
            log_error("can't close FreeType!  error = %d\n", error);
        }
    }
}

void glyph_provider::reset()
{
    // Atlas keys name faces by address: they go before the faces do.
    if (m_atlas != nullptr)
    {
        m_atlas->reset();
    }
    m_faces.clear();
}

face_entity* glyph_provider::get_face_entity(const char* name, bool bold, bool italic)
{
    if (m_library == nullptr || name == nullptr)
    {
        return nullptr;
    }
    const std::string key = face_key(name, bold, italic);
    const auto known = m_faces.find(key);
    if (known != m_faces.end())
    {
        return known->second.get();
    }
    qu_string file;
    if (!get_fontfile(name, file, bold, italic))
    {
        log_error("can't find font file '%s'\n", name);
        m_faces[key] = nullptr;
        return nullptr;
    }
    for (const auto& [otherKey, entity] : m_faces)
    {
        if (entity != nullptr && entity->get_file_name() == file)
        {
            m_faces[key] = entity;
            return entity.get();
        }
    }
    FT_Face face = nullptr;
    std::unique_ptr<membuf> data;
    if (m_in_memory_faces)
    {
        data = std::make_unique<membuf>();
        if (!read_font_file(file.c_str(), *data) ||
            FT_New_Memory_Face(m_library, data->data(), data->size(), 0, &face) != 0)
        {
            log_error("some error opening font '%s'\n", file.c_str());
            m_faces[key] = nullptr;
            return nullptr;
        }
    }
    else if (FT_New_Face(m_library, file.c_str(), 0, &face) != 0)
    {
        log_error("some error opening font '%s'\n", file.c_str());
        m_faces[key] = nullptr;
        return nullptr;
    }
    smart_ptr<face_entity> entity(new face_entity(file.c_str(), face, std::move(data)));
    m_faces[key] = entity;
    return entity.get();
}

bitmap_info* glyph_provider::get_char_image(std::uint16_t code, const char* name, bool bold,
                                            bool italic, int fontSize, rect* bounds, float* advance)
{
    face_entity* entity = get_face_entity(name, bold, italic);
    const int pixelSize = static_cast<int>(static_cast<float>(fontSize) * m_scale);
    if (entity == nullptr || fontSize <= 0 || fontSize > 0xFFFF || pixelSize <= 0)
    {
        return nullptr;
    }
    auto& glyphs = entity->get_glyphs();
    auto cached = glyphs.find(glyph_key(code, fontSize));
    if (cached == glyphs.end())
    {
        FT_Face face = entity->get_face();
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0 ||
            FT_Load_Char(face, code, m_atlas != nullptr ? FT_LOAD_DEFAULT : FT_LOAD_RENDER) != 0)
        {
            return nullptr;
        }
        const FT_Glyph_Metrics& metrics = face->glyph->metrics;
        glyph_entity made;
        if (m_atlas == nullptr)
        {
            const FT_Bitmap& rendered = face->glyph->bitmap;
            made.m_bitmap = draw_bitmap(rendered.buffer, static_cast<int>(rendered.width),
                                        static_cast<int>(rendered.rows), rendered.pitch);
            made.m_x_max = static_cast<float>(rendered.width) /
                           static_cast<float>(std::max(1, made.m_bitmap->get_width()));
            made.m_y_max = static_cast<float>(rendered.rows) /
                           static_cast<float>(std::max(1, made.m_bitmap->get_height()));
        }
        else
        {
            int w = static_cast<int>(metrics.width / FIXED_26_6 + 1);
            int h = static_cast<int>(metrics.height / FIXED_26_6 + 1);
            texture_cache::get_region_size_requirement(w, h);
            made.m_x_max = static_cast<float>(metrics.width / FIXED_26_6) / static_cast<float>(w);
            made.m_y_max = static_cast<float>(metrics.height / FIXED_26_6) / static_cast<float>(h);
        }
        made.m_x_min = metrics.width > 0 ? static_cast<float>(metrics.horiBearingX) /
                                               static_cast<float>(metrics.width)
                                         : 0.0f;
        made.m_y_min = metrics.height > 0 ? static_cast<float>(metrics.horiBearingY) /
                                                static_cast<float>(metrics.height)
                                          : 0.0f;
        made.m_x_min = -(made.m_x_max * made.m_x_min);
        made.m_y_min = made.m_y_min * made.m_y_max;
        made.m_advance = static_cast<float>(metrics.horiAdvance) * EM_PER_PIXEL_SIZE /
                         static_cast<float>(fontSize);
        cached = glyphs.emplace(glyph_key(code, fontSize), std::move(made)).first;
    }
    const glyph_entity& found = cached->second;
    if (bounds != nullptr)
    {
        *bounds = rect{found.m_x_min, found.m_x_max, found.m_y_min, found.m_y_max};
    }
    if (advance != nullptr)
    {
        *advance = found.m_advance;
    }
    return m_atlas != nullptr ? m_atlas->get_bitmap() : found.m_bitmap.get();
}

bitmap_info* draw_bitmap(const std::uint8_t* buffer, int width, int rows, int pitch)
{
    const int rowBytes = pitch < 0 ? -pitch : pitch;
    const int imageWidth = next_power_of_two(rowBytes, 4);
    const int imageHeight = next_power_of_two(rows, 1);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(imageWidth) * imageHeight, 0);
    const int copied = std::min(width, imageWidth);
    for (int y = 0; buffer != nullptr && y < rows; ++y)
    {
        const std::uint8_t* row = buffer + static_cast<std::ptrdiff_t>(y) * pitch;
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * imageWidth, row,
                    static_cast<std::size_t>(copied));
    }
    return render::create_bitmap_info_alpha(imageWidth, imageHeight, pixels.data());
}

}  // namespace quire
