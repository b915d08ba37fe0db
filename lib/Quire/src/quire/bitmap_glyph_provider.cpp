// Bitmap fonts: ".fnt" files of pre-rendered colour glyphs. The design of the file leaves every
// count and offset to the reader, so the header is checked against the file before anything is
// allocated: the offset table must lie inside the file, its offsets must rise within the
// glyph-record area, the cell is bounded and the line height must not be 0 (it divides). A
// damaged file is logged once with its name and the field at fault and then gives no glyphs;
// a record whose packets end before its cell is full is refused the same way.
#include "quire/bitmap_glyph_provider.h"

#include "quire/bitmap_info.h"
#include "quire/fileHooks.h"
#include "quire/glyph_provider.h"
#include "quire/log.h"
#include "quire/qu_file.h"
#include "quire/render_handler.h"
#include "quire/value_types.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace quire
{

namespace
{

constexpr int HEADER_BYTES = 40;
constexpr int COUNT_AT = 12;
constexpr int RECORD_HEAD_BYTES = 4;         // left and right ink columns
constexpr std::uint32_t MAX_CELL_PX = 1024;  // each way
constexpr int FONT_FILE_BUFFER = 256;
constexpr int INT_TWIPS_PER_PIXEL = 20;
constexpr float EM_UNITS = 1024.0f;

std::uint32_t be32(const std::uint8_t* bytes)
{
    return (static_cast<std::uint32_t>(bytes[0]) << 24) |
           (static_cast<std::uint32_t>(bytes[1]) << 16) |
           (static_cast<std::uint32_t>(bytes[2]) << 8) | bytes[3];
}

std::uint16_t be16(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}

std::uint32_t glyph_key(std::uint16_t code, int fontSize)
{
    return static_cast<std::uint32_t>(code) | (static_cast<std::uint32_t>(fontSize) << 16);
}

const char* status_field(fnt_status status)
{
    switch (status)
    {
        case fnt_status::TRUNCATED_HEADER:
            return "header";
        case fnt_status::BAD_COUNT:
            return "glyph count";
        case fnt_status::BAD_CELL:
            return "cell size";
        case fnt_status::ZERO_LINE_HEIGHT:
            return "line height";
        case fnt_status::BAD_OFFSETS:
            return "offset table";
        default:
            return "file";
    }
}

}  // namespace

// ---- Atlas ----

bitmap_glyph_texture_cache::bitmap_glyph_texture_cache(int width, int height)
    : texture_cache(width, height, 4, false)
{
}

texture_cache::key bitmap_glyph_texture_cache::make_key(std::uint16_t code,
                                                        const bitmap_font_entity* entity,
                                                        int fontSize)
{
    key k;
    k.m_entity = entity;
    // The whole 16-bit size takes part, so sizes 256 apart get glyphs of their own.
    k.m_code_size = glyph_key(code, fontSize & 0xFFFF);
    return k;
}

void bitmap_glyph_texture_cache::get_glyph_region(std::uint16_t code, bitmap_font_entity* entity,
                                                  int fontSize, rect& bounds)
{
    const key k = make_key(code, entity, fontSize);
    if (lookup(k, bounds))
    {
        return;
    }
    if (!add_glyph_region(code, entity, fontSize))
    {
        if (get_render_handler() != nullptr)
        {
            get_render_handler()->flush();
        }
        reset();
        (void)add_glyph_region(code, entity, fontSize);
    }
    (void)lookup(k, bounds);
}

bool bitmap_glyph_texture_cache::add_glyph_region(std::uint16_t code, bitmap_font_entity* entity,
                                                  int fontSize)
{
    if (entity == nullptr)
    {
        return false;
    }
    lock();
    bitmap_glyph_data data;
    bitmap_glyph_metrics metrics;
    if (!entity->get_char_image(&data, code, fontSize, &metrics))
    {
        return false;
    }
    int w = data.m_width + 1;
    int h = data.m_height + 1;
    get_region_size_requirement(w, h);
    region* target = find_available_region(w, h);
    if (target == nullptr)
    {
        return false;
    }
    int pitch = 0;
    std::uint8_t* topLeft = claim_region(target, make_key(code, entity, fontSize), &pitch);
    for (int y = 0; topLeft != nullptr && y < data.m_height; ++y)
    {
        std::memcpy(topLeft + static_cast<std::ptrdiff_t>(y) * pitch,
                    reinterpret_cast<const std::uint8_t*>(data.m_pixels) +
                        static_cast<std::ptrdiff_t>(y) * data.m_pitch,
                    static_cast<std::size_t>(data.m_width) * 4);
    }
    return true;
}

// ---- Font entities ----

bitmap_font_entity::bitmap_font_entity(bitmap_glyph_provider* provider, const char* fileName)
    : m_provider(provider), m_file_name(fileName)
{
}

bitmap_font_entity::~bitmap_font_entity() = default;

float bitmap_font_entity::get_scale() const
{
    return EM_UNITS / (m_height * INT_TWIPS_PER_PIXEL);
}

bitmap_info* bitmap_font_entity::get_char_image(std::uint16_t code, int fontSize, rect* bounds,
                                                float* advance)
{
    auto cached = m_glyphs.find(glyph_key(code, fontSize));
    if (cached == m_glyphs.end())
    {
        // Without an atlas no glyph can be drawn: the cell is not decoded at all.
        if (m_provider->require_texture_cache() == nullptr)
        {
            return nullptr;
        }
        bitmap_glyph_data data;
        bitmap_glyph_metrics metrics;
        if (!get_char_image(&data, code, fontSize, &metrics))
        {
            return nullptr;
        }
        int w = metrics.m_width + 1;
        int h = metrics.m_height + 1;
        texture_cache::get_region_size_requirement(w, h);
        auto made = std::make_unique<glyph_entity>();
        made->m_x_max = static_cast<float>(metrics.m_width) / static_cast<float>(w);
        made->m_y_max = static_cast<float>(metrics.m_height) / static_cast<float>(h);
        made->m_x_min = -(made->m_x_max * (-static_cast<float>(metrics.m_x_offset) /
                                           static_cast<float>(metrics.m_width)));
        made->m_y_min = static_cast<float>(metrics.m_y_offset) /
                        static_cast<float>(metrics.m_height) * made->m_y_max;
        made->m_advance = static_cast<float>(metrics.m_advance * INT_TWIPS_PER_PIXEL);
        cached = m_glyphs.emplace(glyph_key(code, fontSize), std::move(made)).first;
    }
    const glyph_entity& found = *cached->second;
    if (bounds != nullptr)
    {
        *bounds = rect{found.m_x_min, found.m_x_max, found.m_y_min, found.m_y_max};
    }
    if (advance != nullptr)
    {
        *advance = found.m_advance;
    }
    return m_provider->get_texture_cache()->get_bitmap();
}

default_bitmap_font_entity::default_bitmap_font_entity(bitmap_glyph_provider* provider,
                                                       const char* fileName)
    : bitmap_font_entity(provider, fileName)
{
    m_status = open_font();
    if (m_status != fnt_status::OK)
    {
        log_error("bitmap font '%s': bad %s, no glyphs\n", fileName, status_field(m_status));
        m_file.reset();
        m_font_data.clear();
    }
}

default_bitmap_font_entity::~default_bitmap_font_entity() = default;

fnt_status default_bitmap_font_entity::open_font()
{
    m_file = std::make_unique<qu_file>(m_file_name.c_str(), "rb");
    if (m_file->get_error())
    {
        return fnt_status::NOT_OPENED;
    }
    m_file->go_to_end();
    const int size = m_file->get_position();
    m_file->set_position(0);
    std::uint8_t header[HEADER_BYTES];
    if (size < HEADER_BYTES || m_file->read(header, HEADER_BYTES) != HEADER_BYTES)
    {
        return fnt_status::TRUNCATED_HEADER;
    }
    m_file_size = static_cast<std::uint32_t>(size);
    m_count = be32(header + COUNT_AT);
    m_cell_width = be32(header + 16);
    m_cell_height = be32(header + 20);
    m_y_offset = be32(header + 24);
    m_line_height = be32(header + 28);
    m_spacing = be32(header + 32);
    m_first_code = be32(header + 36);
    // The offset table (count + 1 entries) must fit in the file.
    const std::uint32_t entries = (m_file_size - HEADER_BYTES) / 4;
    if (entries == 0 || m_count > entries - 1)
    {
        return fnt_status::BAD_COUNT;
    }
    if (m_cell_width == 0 || m_cell_height == 0 || m_cell_width > MAX_CELL_PX ||
        m_cell_height > MAX_CELL_PX)
    {
        return fnt_status::BAD_CELL;
    }
    if (m_line_height == 0)
    {
        return fnt_status::ZERO_LINE_HEIGHT;
    }
    // Every bitmap font comes out 51.2 high (1024 font units): the scale is taken from the
    // line height itself.
    m_height = static_cast<float>(m_line_height);
    m_height = static_cast<float>(m_line_height) * get_scale();
    const std::uint32_t tableBytes = 4 * (m_count + 1);
    std::vector<std::uint8_t> table(tableBytes);
    if (m_file->read(table.data(), static_cast<int>(tableBytes)) != static_cast<int>(tableBytes))
    {
        return fnt_status::BAD_COUNT;
    }
    const std::uint32_t recordsStart = HEADER_BYTES + tableBytes;
    m_offsets.resize(m_count + 1);
    for (std::uint32_t i = 0; i <= m_count; ++i)
    {
        m_offsets[i] = be32(table.data() + 4 * i);
        const bool inFile = m_offsets[i] >= recordsStart && m_offsets[i] <= m_file_size;
        if (!inFile || (i > 0 && m_offsets[i] < m_offsets[i - 1]))
        {
            return fnt_status::BAD_OFFSETS;
        }
    }
    if (m_provider->is_in_memory())
    {
        m_font_data.resize(m_file_size - recordsStart);
        const int want = static_cast<int>(m_font_data.size());
        if (m_file->read(m_font_data.data(), want) != want)
        {
            return fnt_status::TRUNCATED_HEADER;
        }
        m_file.reset();
    }
    return fnt_status::OK;
}

bool default_bitmap_font_entity::read_record(std::uint32_t start, std::uint32_t length)
{
    if (m_file == nullptr)
    {
        return false;
    }
    m_record.resize(length);
    m_file->set_position(static_cast<int>(start));
    return m_file->read(m_record.data(), static_cast<int>(length)) == static_cast<int>(length);
}

bool default_bitmap_font_entity::get_char_image(bitmap_glyph_data* data, std::uint16_t code,
                                                int fontSize, bitmap_glyph_metrics* metrics)
{
    if (m_status != fnt_status::OK || fontSize <= 0)
    {
        return false;
    }
    const std::int64_t i = static_cast<std::int64_t>(code) - m_first_code;
    if (i < 0 || i >= static_cast<std::int64_t>(m_count))
    {
        return false;
    }
    const std::uint32_t start = m_offsets[static_cast<std::size_t>(i)];
    const std::uint32_t length = m_offsets[static_cast<std::size_t>(i) + 1] - start;
    if (length == 0)
    {
        return false;
    }
    const std::uint8_t* record = nullptr;
    if (m_provider->is_in_memory())
    {
        record = m_font_data.data() + (start - (HEADER_BYTES + 4 * (m_count + 1)));
    }
    else if (read_record(start, length))
    {
        record = m_record.data();
    }
    if (record == nullptr || length < RECORD_HEAD_BYTES)
    {
        log_error("bitmap font '%s': glyph record of code %u cut short\n", m_file_name.c_str(),
                  static_cast<unsigned>(code));
        return false;
    }
    const std::uint16_t left = be16(record);
    const std::uint16_t right = be16(record + 2);
    if (data != nullptr)
    {
        const std::size_t cellPixels = static_cast<std::size_t>(m_cell_width) * m_cell_height;
        m_pixels.assign(cellPixels, 0);
        std::size_t at = RECORD_HEAD_BYTES;
        std::size_t produced = 0;
        while (produced < cellPixels)
        {
            if (at >= length)
            {
                log_error("bitmap font '%s': pixel runs of code %u end before the cell\n",
                          m_file_name.c_str(), static_cast<unsigned>(code));
                return false;
            }
            const std::uint8_t packet = record[at++];
            const std::size_t count =
                std::min<std::size_t>((packet & 0x7F) + 1u, cellPixels - produced);
            const bool repeated = (packet & 0x80) != 0;
            const std::size_t bytes = repeated ? 4 : 4 * count;
            if (length - at < bytes)
            {
                log_error("bitmap font '%s': pixel runs of code %u end before the cell\n",
                          m_file_name.c_str(), static_cast<unsigned>(code));
                return false;
            }
            for (std::size_t p = 0; p < count; ++p)
            {
                std::memcpy(&m_pixels[produced + p], record + at + (repeated ? 0 : 4 * p), 4);
            }
            at += bytes;
            produced += count;
        }
        data->m_pitch = static_cast<int>(m_cell_width * 4);
        data->m_width = static_cast<int>(m_cell_width);
        data->m_height = static_cast<int>(m_cell_height);
        data->m_pixels = m_pixels.data();
    }
    if (metrics != nullptr)
    {
        metrics->m_x_offset = left;
        metrics->m_y_offset = static_cast<int>(std::min<std::uint32_t>(m_y_offset, 0x7FFFFFFF));
        metrics->m_width = static_cast<int>(m_cell_width);
        metrics->m_height = static_cast<int>(m_cell_height);
        const double ink = static_cast<double>(m_spacing) + 1.0 + right - left;
        metrics->m_advance = static_cast<int>(std::clamp(
            ink * EM_UNITS / (static_cast<double>(fontSize) * INT_TWIPS_PER_PIXEL), -1.0e9, 1.0e9));
    }
    return true;
}

// ---- Provider ----

bitmap_glyph_provider::bitmap_glyph_provider(int atlasWidth, int atlasHeight, bool inMemoryFonts)
    : m_in_memory_fonts(inMemoryFonts)
{
    if (atlasWidth > 0 && atlasHeight > 0)
    {
        m_atlas = std::make_unique<bitmap_glyph_texture_cache>(atlasWidth, atlasHeight);
    }
}

bitmap_glyph_provider::~bitmap_glyph_provider()
{
    reset();
}

void bitmap_glyph_provider::reset()
{
    // Atlas keys name fonts by address: they go before the fonts do.
    if (m_atlas != nullptr)
    {
        m_atlas->reset();
    }
    m_fonts.clear();
}

bitmap_glyph_texture_cache* bitmap_glyph_provider::require_texture_cache()
{
    if (m_atlas == nullptr && !m_reported_no_atlas)
    {
        m_reported_no_atlas = true;
        log_error("bitmap texture cache not initialized\n");
    }
    return m_atlas.get();
}

bitmap_font_entity* bitmap_glyph_provider::get_font_entity(const char* name, bool bold, bool italic)
{
    if (name == nullptr)
    {
        return nullptr;
    }
    std::string key(name);
    key += bold ? "B" : "";
    key += italic ? "I" : "";
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto known = m_fonts.find(key);
    if (known != m_fonts.end())
    {
        return known->second.get();
    }
    char file[FONT_FILE_BUFFER] = {};
    smart_ptr<bitmap_font_entity> found;
    if (::get_fontfile(name, bold, italic, file, FONT_FILE_BUFFER))
    {
        file[FONT_FILE_BUFFER - 1] = '\0';
        if (std::strstr(file, ".fnt") != nullptr || std::strstr(file, ".FNT") != nullptr)
        {
            for (const auto& [otherKey, entity] : m_fonts)
            {
                if (entity != nullptr && entity->get_file_name() == file)
                {
                    found = entity;
                }
            }
            if (found == nullptr)
            {
                found = get_font_entity_impl(file);
            }
        }
    }
    m_fonts[key] = found;
    return found.get();
}

bitmap_font_entity* default_bitmap_glyph_provider::get_font_entity_impl(const char* fileName)
{
    return new default_bitmap_font_entity(this, fileName);
}

}  // namespace quire
