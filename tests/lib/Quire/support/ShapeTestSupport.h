#pragma once

#include "quire/mesh.h"
#include "quire/movie_def_impl.h"
#include "support/QuireTestSupport.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace quire_test
{

/// A movie read from bytes, without a player.
inline quire::smart_ptr<quire::movie_def_impl> LoadMovieBytes(std::vector<std::uint8_t> bytes)
{
    quire::smart_ptr<quire::movie_def_impl> movie(new quire::movie_def_impl(0, 1));
    movie->read(MakeMemoryFile(std::move(bytes)).release());
    return movie;
}

using Triangle = std::array<quire::point, 3>;

/// The triangles of a mesh's indexed list and strip, as drawn.
inline std::vector<Triangle> MeshTriangles(const quire::mesh& m)
{
    std::vector<Triangle> out;
    auto at = [](const std::vector<float>& c, std::size_t i) {
        return quire::point{c[2 * i], c[2 * i + 1]};
    };
    for (std::size_t i = 0; i + 2 < m.m_triangle_indices.size(); i += 3)
    {
        out.push_back({at(m.m_triangle_coords, m.m_triangle_indices[i]),
                       at(m.m_triangle_coords, m.m_triangle_indices[i + 1]),
                       at(m.m_triangle_coords, m.m_triangle_indices[i + 2])});
    }
    for (std::size_t i = 2; i < m.m_triangle_strip.size() / 2; ++i)
    {
        out.push_back({at(m.m_triangle_strip, i - 2), at(m.m_triangle_strip, i - 1),
                       at(m.m_triangle_strip, i)});
    }
    return out;
}

/// The signed area in double, positive when the corners turn counter-clockwise (x right, y up).
inline double SignedArea(const Triangle& t)
{
    return 0.5 * ((static_cast<double>(t[1].m_x) - t[0].m_x) * (t[2].m_y - t[0].m_y) -
                  (static_cast<double>(t[2].m_x) - t[0].m_x) * (t[1].m_y - t[0].m_y));
}

/// The total unsigned area of triangles.
inline double TotalArea(const std::vector<Triangle>& triangles)
{
    double sum = 0.0;
    for (const Triangle& t : triangles)
    {
        sum += SignedArea(t) < 0.0 ? -SignedArea(t) : SignedArea(t);
    }
    return sum;
}

/// The mesh of fill style index in layer of set, or null.
inline const quire::mesh* MeshOf(const quire::mesh_set& set, std::size_t layer, std::size_t index)
{
    const auto& layers = set.get_layers();
    if (layer >= layers.size() || index >= layers[layer].m_meshes.size())
    {
        return nullptr;
    }
    return layers[layer].m_meshes[index].get();
}

}  // namespace quire_test
