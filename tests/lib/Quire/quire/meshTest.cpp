// Cached meshes drawn: each non-empty form of a mesh with its fill style, line strips with their
// own line style, layers in order.
#include "quire/mesh.h"

#include "support/RecordingRenderHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

TEST(MeshSet, LayersDrawTheirMeshesThenTheirStripsWithTheirStyles)
{
    quire_test::RecordingRenderHandler handler;
    quire::mesh_set set;
    set.new_layer();
    const float triangle[6] = {0, 0, 10, 0, 0, 10};
    const std::uint16_t indices[3] = {0, 1, 2};
    // Style 1 has a strip and a list, style 0 only a list.
    quire::mesh* both = set.get_mutable_mesh(1);
    both->m_triangle_strip.assign(triangle, triangle + 6);
    both->set_triangles(triangle, 6, indices, 3);
    set.get_mutable_mesh(0)->set_triangles(triangle, 6, indices, 3);
    const quire::point line[2] = {{0, 0}, {5, 5}};
    set.add_line_strip(2, line, 2);
    set.new_layer();
    set.get_mutable_mesh(2)->set_triangles(triangle, 6, indices, 3);
    set.add_line_strip(7, line, 2);  // beyond the styles given: skipped

    std::vector<quire::fill_style> fills(3);
    fills[1].m_type = quire::fill_style::LINEAR_GRADIENT;
    fills[1].m_gradients.resize(1);
    std::vector<quire::line_style> lines(3);
    set.display(quire::matrix::identity, quire::cxform::identity, fills, lines);
    EXPECT_EQ(handler.m_calls,
              (std::vector<std::string>{
                  "set_matrix", "set_cxform", "fill_style_color 0", "draw_triangle_list 3",
                  "fill_style_bitmap 0 clamp", "draw_mesh_strip 3", "fill_style_bitmap 0 clamp",
                  "draw_triangle_list 3", "line_style_color", "line_style_width",
                  "draw_line_strip 2", "fill_style_color 0", "draw_triangle_list 3"}));
    ASSERT_EQ(set.get_layers()[1].m_meshes.size(), 3u);
    EXPECT_EQ(set.get_layers()[1].m_meshes[0], nullptr);
}

}  // namespace
