#pragma once

#include "quire/character.h"
#include "quire/character_def.h"

namespace quire
{

/// The instance of a definition that draws itself: a shape, morph shape, bitmap or canvas.
class generic_character : public character
{
public:
    static constexpr int CLASS = 3;

    /// Shows definition (held) under parent; needs no advancing.
    generic_character(player* owner, character_def* definition, character* parent, int id);

    bool is(int classId) const override { return classId == CLASS || character::is(classId); }
    /// The definition draws this instance, then the display callback runs when one is set.
    void display() override;
    /// Itself when the definition contains the point (twips, parent space), else null.
    character* get_topmost_mouse_entity(float x, float y) override;
    bool hit_test(float x, float y) override;
    character_def* get_character_def() override { return m_def.get(); }

    /// Replaces the definition shown (null drops it), as pooled instances are reused.
    void set_character_def(character_def* definition) { m_def = definition; }

private:
    smart_ptr<character_def> m_def;
};

}  // namespace quire
