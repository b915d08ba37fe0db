#pragma once

#include "quire/shape_character_def.h"

#include <cstdint>
#include <memory>

namespace quire
{

/// A morph shape: a start and an end shape with paired styles and edges. Drawing an instance
/// interpolates styles, bounds and edges at the instance's ratio (0 start, 1 end) into the
/// inherited shape and tessellates it once per ratio. Main thread only.
class morph2_character_def : public shape_character_def
{
public:
    morph2_character_def();
    ~morph2_character_def() override;

    /// Reads a DefineMorphShape (46) or DefineMorphShape2 (84) after the id. A record past its
    /// tag, a style index beyond its styles, or end edges that do not pair with every start
    /// edge refuse the morph: false with one log line naming the field.
    [[nodiscard]] bool read_morph(stream* in, int tagType, movie_definition_sub* def);
    void display(character* instance) override;

    /// Sets the interpolated shape to ratio t (done by display before drawing).
    void set_ratio(float t);
    const shape_character_def* get_start_shape() const { return m_shape1.get(); }
    const shape_character_def* get_end_shape() const { return m_shape2.get(); }
    const mesh_set* get_current_mesh() const { return m_current_mesh.get(); }

private:
    /// One morph fill style into the start and end styles; false when it runs past its tag.
    bool read_fill_pair(stream* in, int tagType, movie_definition_sub* def, fill_style* start,
                        fill_style* end);
    bool read_styles(stream* in, int tagType, movie_definition_sub* def, const char** why);
    /// Whether every start edge has its end edge and no path of the end shape lacks edges.
    bool edges_pair() const;

    smart_ptr<shape_character_def> m_shape1;
    smart_ptr<shape_character_def> m_shape2;
    float m_last_ratio = -1.0f;
    std::unique_ptr<mesh_set> m_current_mesh;
};

}  // namespace quire
