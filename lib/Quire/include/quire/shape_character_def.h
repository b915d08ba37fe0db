#pragma once

#include "quire/character_def.h"
#include "quire/value_types.h"

namespace quire
{

/// A shape of a movie's dictionary as far as the display needs it without its outlines: the
/// id and the bounds that instances report and place by. Draws nothing yet. Main thread only.
class shape_character_def : public character_def
{
public:
    /// Reads the shape's bounds; the stream stands after the id of a DefineShape tag.
    void read(stream* in);
    void get_bound(rect* bound) override { *bound = m_bound; }

private:
    rect m_bound;
};

}  // namespace quire
