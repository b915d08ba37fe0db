// The cached-data file of a movie: the mesh sets of its shapes, saved after tessellation and
// read back after loading. Reading trusts nothing: every count is bounded by the bytes left in
// the file before anything is allocated, and a shape's record is applied only once it has been
// read whole.
#include "quire/log.h"
#include "quire/mesh.h"
#include "quire/morph2_character_def.h"
#include "quire/movie_def_impl.h"
#include "quire/qu_file.h"
#include "quire/shape_character_def.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace quire
{

namespace
{

constexpr std::uint8_t CACHE_VERSION = 6;
constexpr std::uint16_t END_MARKER = 0xFFFF;
// The largest vertex count a restored triangle list can index with 16-bit indices.
constexpr std::uint32_t MOST_LIST_VERTICES = 65536;

/// The shape whose mesh sets a character stores: plain shapes only (a morph keeps one set for
/// its current ratio, which is not worth keeping).
shape_character_def* stored_shape(character_def* def)
{
    auto* shape = dynamic_cast<shape_character_def*>(def);
    return shape != nullptr && dynamic_cast<morph2_character_def*>(def) == nullptr ? shape
                                                                                   : nullptr;
}

// ---- Writing ----

class cache_writer
{
public:
    explicit cache_writer(qu_file* out) : m_out(out) {}

    template <class T>
    void put(T value)
    {
        std::uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));  // the flash player's hosts are little-endian
        m_ok =
            m_ok && m_out->write(bytes, static_cast<int>(sizeof(T))) == static_cast<int>(sizeof(T));
    }
    void put_count(std::size_t count) { put(static_cast<std::uint32_t>(count)); }
    void put_coords(const std::vector<float>& coords)
    {
        put_count(coords.size());
        for (float c : coords)
        {
            put(c);
        }
    }
    void put_mesh_sets(const shape_character_def& shape);
    bool ok() const { return m_ok; }

private:
    qu_file* m_out;
    bool m_ok = true;
};

/// A triangle list as one vertex per corner: the file holds no indices.
std::vector<float> corners_of(const mesh& m)
{
    std::vector<float> corners;
    corners.reserve(m.m_triangle_indices.size() * 2);
    for (std::uint16_t index : m.m_triangle_indices)
    {
        corners.push_back(m.m_triangle_coords[2 * std::size_t{index}]);
        corners.push_back(m.m_triangle_coords[2 * std::size_t{index} + 1]);
    }
    return corners;
}

void cache_writer::put_mesh_sets(const shape_character_def& shape)
{
    put_count(shape.get_cached_meshes().size());
    for (const std::unique_ptr<mesh_set>& set : shape.get_cached_meshes())
    {
        put(set->get_error_tolerance());
        put_count(set->get_layers().size());
        for (const mesh_set::layer& layer : set->get_layers())
        {
            put_count(layer.m_meshes.size());
            for (const std::unique_ptr<mesh>& m : layer.m_meshes)
            {
                put(static_cast<std::uint8_t>(m ? 1 : 0));
                if (m)
                {
                    put_coords(m->m_triangle_strip);
                    put_coords(corners_of(*m));
                }
            }
            put_count(layer.m_line_strips.size());
            for (const std::unique_ptr<line_strip>& strip : layer.m_line_strips)
            {
                put(static_cast<std::int32_t>(strip->m_style));
                put_coords(strip->m_coords);
            }
        }
    }
}

// ---- Reading ----

class cache_reader
{
public:
    explicit cache_reader(qu_file* in) : m_in(in)
    {
        const int start = in->get_position();
        in->go_to_end();
        m_size = in->get_position();
        in->set_position(start);
    }

    std::int64_t left() const { return std::int64_t{m_size} - m_in->get_position(); }
    template <class T>
    bool get(T* value)
    {
        std::uint8_t bytes[sizeof(T)];
        if (m_in->read(bytes, static_cast<int>(sizeof(T))) != static_cast<int>(sizeof(T)))
        {
            return false;
        }
        std::memcpy(value, bytes, sizeof(T));
        return true;
    }
    /// A count of items of at least itemBytes bytes each, when that many bytes are left.
    bool get_count(std::uint32_t* count, std::int64_t itemBytes)
    {
        return get(count) && std::int64_t{*count} * itemBytes <= left();
    }
    bool get_coords(std::vector<float>* coords);
    /// One shape's mesh sets; null with why set when the record is damaged.
    std::vector<std::unique_ptr<mesh_set>> get_mesh_sets(const char** why);

private:
    bool get_layer(mesh_set* set, const char** why);

    qu_file* m_in;
    int m_size = 0;
};

bool cache_reader::get_coords(std::vector<float>* coords)
{
    std::uint32_t count = 0;
    if (!get_count(&count, sizeof(float)))
    {
        return false;
    }
    coords->resize(count);
    for (float& c : *coords)
    {
        if (!get(&c) || !std::isfinite(c))
        {
            return false;
        }
    }
    return true;
}

bool cache_reader::get_layer(mesh_set* set, const char** why)
{
    set->new_layer();
    std::uint32_t meshes = 0;
    *why = "mesh count";
    if (!get_count(&meshes, 1))
    {
        return false;
    }
    for (std::uint32_t index = 0; index < meshes; ++index)
    {
        std::uint8_t present = 0;
        *why = "mesh";
        if (!get(&present))
        {
            return false;
        }
        if (present == 0)
        {
            continue;
        }
        std::vector<float> strip;
        std::vector<float> corners;
        if (!get_coords(&strip) || !get_coords(&corners) || corners.size() % 6 != 0 ||
            corners.size() / 2 > MOST_LIST_VERTICES)
        {
            return false;
        }
        mesh* m = set->get_mutable_mesh(static_cast<int>(index));
        m->m_triangle_strip = std::move(strip);
        std::vector<std::uint16_t> indices(corners.size() / 2);
        for (std::size_t i = 0; i < indices.size(); ++i)
        {
            indices[i] = static_cast<std::uint16_t>(i);
        }
        m->set_triangles(corners.data(), static_cast<int>(corners.size()), indices.data(),
                         static_cast<int>(indices.size()));
    }
    std::uint32_t strips = 0;
    *why = "line strip count";
    if (!get_count(&strips, sizeof(std::int32_t) + sizeof(std::uint32_t)))
    {
        return false;
    }
    for (std::uint32_t k = 0; k < strips; ++k)
    {
        std::int32_t style = 0;
        std::vector<float> coords;
        *why = "line strip";
        if (!get(&style) || style < 0 || !get_coords(&coords) || coords.size() % 2 != 0)
        {
            return false;
        }
        std::vector<point> points(coords.size() / 2);
        for (std::size_t i = 0; i < points.size(); ++i)
        {
            points[i] = point{coords[2 * i], coords[2 * i + 1]};
        }
        set->add_line_strip(style, points.data(), static_cast<int>(points.size()));
    }
    return true;
}

std::vector<std::unique_ptr<mesh_set>> cache_reader::get_mesh_sets(const char** why)
{
    std::vector<std::unique_ptr<mesh_set>> sets;
    std::uint32_t count = 0;
    *why = "mesh set count";
    if (!get_count(&count, sizeof(float) + sizeof(std::uint32_t)))
    {
        return {};
    }
    for (std::uint32_t k = 0; k < count; ++k)
    {
        auto set = std::make_unique<mesh_set>();
        float tolerance = 0.0f;
        std::uint32_t layers = 0;
        *why = "mesh set tolerance";
        if (!get(&tolerance) || !std::isfinite(tolerance) || tolerance <= 0.0f)
        {
            return {};
        }
        set->set_error_tolerance(tolerance);
        *why = "layer count";
        if (!get_count(&layers, 2 * sizeof(std::uint32_t)))
        {
            return {};
        }
        for (std::uint32_t l = 0; l < layers; ++l)
        {
            if (!get_layer(set.get(), why))
            {
                return {};
            }
        }
        sets.push_back(std::move(set));
    }
    *why = nullptr;
    return sets;
}

}  // namespace

bool movie_def_impl::output_cached_data(qu_file* out, const cache_options&) const
{
    cache_writer writer(out);
    for (char c : {'g', 's', 'c'})
    {
        writer.put(c);
    }
    writer.put(CACHE_VERSION);
    for (auto it = m_characters.begin(); it != m_characters.end(); ++it)
    {
        // 65535 would read back as the end marker.
        if (it->first < 0 || it->first >= END_MARKER)
        {
            continue;
        }
        writer.put(static_cast<std::uint16_t>(it->first));
        if (const shape_character_def* shape = stored_shape(it->second.get()))
        {
            writer.put_mesh_sets(*shape);
        }
    }
    writer.put(END_MARKER);
    return writer.ok();
}

bool movie_def_impl::input_cached_data(qu_file* in)
{
    cache_reader reader(in);
    char header[4] = {};
    if (!reader.get(&header) || std::memcmp(header, "gsc", 3) != 0)
    {
        log_error("cache file does not have the correct format; skipping\n");
        return false;
    }
    if (static_cast<std::uint8_t>(header[3]) != CACHE_VERSION)
    {
        log_error("cached data is version %d, but we require version %d; skipping\n",
                  static_cast<std::uint8_t>(header[3]), CACHE_VERSION);
        return false;
    }
    for (;;)
    {
        if (in->get_error())
        {
            log_error("error reading cache file (characters); skipping\n");
            return false;
        }
        std::uint16_t id = 0;
        if (reader.left() <= 0 || !reader.get(&id))
        {
            log_error("unexpected eof reading cache file (characters); skipping\n");
            return false;
        }
        if (id == END_MARKER)
        {
            return true;
        }
        const smart_ptr<character_def>* found = m_characters.find_value(static_cast<int>(id));
        if (found == nullptr)
        {
            log_error(
                "sync error in cache file (reading characters)!  Skipping rest of cache "
                "data.\n");
            return false;
        }
        shape_character_def* shape = stored_shape(found->get());
        if (shape == nullptr)
        {
            continue;
        }
        const char* why = nullptr;
        std::vector<std::unique_ptr<mesh_set>> sets = reader.get_mesh_sets(&why);
        if (why != nullptr)
        {
            log_error(
                "cache file: shape %d: its %s is damaged; its meshes are computed again "
                "and the rest of the file is skipped\n",
                id, why);
            return false;
        }
        for (std::unique_ptr<mesh_set>& set : sets)
        {
            shape->add_cached_meshes(std::move(set));
        }
    }
}

}  // namespace quire
