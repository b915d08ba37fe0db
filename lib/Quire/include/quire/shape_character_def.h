#pragma once

#include "quire/character_def.h"
#include "quire/mesh.h"
#include "quire/styles.h"
#include "quire/value_types.h"

#include <memory>
#include <vector>

namespace quire
{

class movie_definition_sub;

/// One segment of a path in absolute twips: a quadratic curve through its control point to its
/// anchor, or a straight line when the two are equal.
struct edge
{
    edge() = default;
    /// A value that is not finite is stored as 0.
    edge(float cx, float cy, float ax, float ay);
    bool is_straight() const { return m_cx == m_ax && m_cy == m_ay; }

    float m_cx = 0.0f;
    float m_cy = 0.0f;
    float m_ax = 0.0f;
    float m_ay = 0.0f;
};

/// A run of edges from a start point with the styles on its two sides and its line style
/// (1-based indices, 0 = none). A path marking a new group of styles has no edges or styles.
struct path
{
    path() = default;
    path(float ax, float ay, int fill0, int fill1, int line);
    void reset(float ax, float ay, int fill0, int fill1, int line);
    /// How many times the ray from the point (twips) towards +x crosses the path; 0 for a path
    /// without edges.
    int crossings(float x, float y) const;

    int m_fill0 = 0;
    int m_fill1 = 0;
    int m_line = 0;
    float m_ax = 0.0f;
    float m_ay = 0.0f;
    std::vector<edge> m_edges;
    bool m_new_shape = false;
};

/// A vector shape: its fill and line styles, its paths, its bounds, and the meshes tessellated
/// for the scales it has been drawn at, one per tolerance band (a set made at tolerance t
/// serves every needed tolerance in (t, 3t]). Main thread only.
class shape_character_def : public character_def
{
public:
    /// The largest distance (screen pixels) between a curve and the lines drawn for it.
    static constexpr float s_curve_max_pixel_error = 1.0f;
    /// A mesh set is made a little finer than first needed, so that nearby scales share it.
    static constexpr float NEW_SET_TOLERANCE = 0.75f;

    shape_character_def() = default;
    ~shape_character_def() override;
    /// Copies styles, paths, bounds and stroke flags; not the meshes.
    shape_character_def& operator=(const shape_character_def& other);

    /// Reads a shape record of a tag of tagType (2, 22, 32, 83; 46 or 84 inside a morph), with
    /// its bounds and styles when withStyle is set; def finds bitmaps. A record that runs past
    /// its tag, a style index beyond the styles held, or a style count larger than its tag can
    /// hold refuses the shape: false, with one log line naming the shape's id and the field.
    [[nodiscard]] bool read(stream* in, int tagType, bool withStyle, movie_definition_sub* def);

    /// Draws the shape for instance with its world transforms and the parent's pixel scale.
    void display(character* instance) override;
    /// Draws with the given transforms and styles from the mesh set of the needed tolerance,
    /// tessellating one when no cached set serves it.
    void display(const matrix& m, const cxform& cx, float pixelScale,
                 const std::vector<fill_style>& fills, const std::vector<line_style>& lines);
    /// Whether the point (twips) lies in the shape's fill as drawn: within a group of styles, in
    /// an odd number of the outlines of one fill style (so not in a hole).
    bool point_test_local(float x, float y) override;
    void get_bound(rect* bound) override { *bound = m_bound; }

    /// Deletes every cached mesh set.
    void flush_cache() { m_cached_meshes.clear(); }
    /// Adds a mesh set made elsewhere (restored from a cached-data file) to the cache.
    void add_cached_meshes(std::unique_ptr<mesh_set> set)
    {
        m_cached_meshes.push_back(std::move(set));
        sort_and_clean_meshes();
    }
    /// Orders the cache coarsest (largest tolerance) first.
    void sort_and_clean_meshes();

    /// Building a shape outside read (morph shapes, the drawing canvas).
    void add_fill_style(const fill_style& style) { m_fill_styles.push_back(style); }
    void add_line_style(const line_style& style) { m_line_styles.push_back(style); }
    void set_bound(const rect& bound) { m_bound = bound; }

    const std::vector<fill_style>& get_fill_styles() const { return m_fill_styles; }
    const std::vector<line_style>& get_line_styles() const { return m_line_styles; }
    const std::vector<path>& get_paths() const { return m_paths; }
    const rect& get_edge_bound() const { return m_edge_bound; }
    bool uses_non_scaling_strokes() const { return m_uses_non_scaling_strokes; }
    bool uses_scaling_strokes() const { return m_uses_scaling_strokes; }
    const std::vector<std::unique_ptr<mesh_set>>& get_cached_meshes() const
    {
        return m_cached_meshes;
    }

protected:
    /// The curve tolerance (twips, shape space) that drawing with m at pixelScale needs; 0 when
    /// the shape is too small to draw.
    static float needed_tolerance(const matrix& m, float pixelScale);
    /// Reads a style array (a count byte, 255 extending to 16 bits where the tag allows)
    /// appended to styles; false with why set when it runs past its tag.
    template <class Style>
    bool read_styles(stream* in, int tagType, movie_definition_sub* def, bool extendAlways,
                     int smallestBytes, std::vector<Style>* styles, const char** why);
    bool read_style_arrays(stream* in, int tagType, movie_definition_sub* def, const char** why);

    std::vector<fill_style> m_fill_styles;
    std::vector<line_style> m_line_styles;
    std::vector<path> m_paths;
    rect m_bound;
    rect m_edge_bound;
    bool m_uses_non_scaling_strokes = false;
    bool m_uses_scaling_strokes = false;

private:
    /// The records after the styles; false with why set for a damaged record.
    bool read_records(stream* in, int tagType, movie_definition_sub* def, bool withStyle,
                      const char** why);

    std::vector<std::unique_ptr<mesh_set>> m_cached_meshes;
};

}  // namespace quire
