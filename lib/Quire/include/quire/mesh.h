#pragma once

#include "quire/styles.h"
#include "quire/value_types.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace quire
{

class shape_character_def;

/// The triangles of one fill style in one layer: a triangle strip, an indexed triangle list,
/// or both; coordinates are (x, y) float pairs in twips.
class mesh
{
public:
    /// Appends coordinates (coordinateCount floats) and indices to the triangle list.
    void set_triangles(const float* coordinates, int coordinateCount, const std::uint16_t* indices,
                       int indexCount);
    /// Applies style to side 0 before each non-empty form and draws it.
    void display(const base_fill_style& style, float ratio) const;

    std::vector<float> m_triangle_strip;
    std::vector<float> m_triangle_coords;
    std::vector<std::uint16_t> m_triangle_indices;
};

/// One polyline stroked with a line style (0-based index).
class line_strip
{
public:
    line_strip() = default;
    line_strip(int style, const point* points, int count);
    void display(const base_line_style& style, float ratio) const;

    int m_style = -1;
    std::vector<float> m_coords;
};

/// One tessellation of a shape at one curve tolerance (twips): per group of styles a layer
/// with a mesh per fill style and the line strips. Filled once, then only drawn.
class mesh_set
{
public:
    struct layer
    {
        /// Indexed by 0-based fill style; null where that style has no triangles.
        std::vector<std::unique_ptr<mesh>> m_meshes;
        std::vector<std::unique_ptr<line_strip>> m_line_strips;
    };

    mesh_set() = default;
    /// Tessellates shape at tolerance into the new set.
    mesh_set(const shape_character_def* shape, float tolerance);
    mesh_set(const mesh_set&) = delete;
    mesh_set& operator=(const mesh_set&) = delete;

    float get_error_tolerance() const { return m_error_tolerance; }
    /// For a set restored from a movie's cached-data file.
    void set_error_tolerance(float tolerance) { m_error_tolerance = tolerance; }
    const std::vector<layer>& get_layers() const { return m_layers; }

    void new_layer();
    /// Makes the last layer's mesh for fill style index exist.
    void expand_styles_to_include(int index);
    mesh* get_mutable_mesh(int index);
    void add_line_strip(int style, const point* points, int count);

    /// Draws every layer in order with matrix and colour transform: each layer's meshes with
    /// fills[index], then its strips with lines[style]; an index beyond the arrays is skipped.
    void display(const matrix& m, const cxform& cx, const std::vector<fill_style>& fills,
                 const std::vector<line_style>& lines) const;

private:
    float m_error_tolerance = 0.0f;
    std::vector<layer> m_layers;
};

}  // namespace quire
