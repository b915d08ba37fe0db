#pragma once

#include "quire/as_object.h"

namespace quire
{

/// The script's Stage object: its width and height are the root movie's stage size in pixels.
class as_stage : public as_object
{
public:
    static constexpr int CLASS = 21;

    explicit as_stage(player* owner) : as_object(owner) {}

    bool is(int classId) const override { return classId == CLASS || as_object::is(classId); }
    using as_object::get_member;
    /// "width" and "height" (letter case ignored) from the player's root movie; every other
    /// name is not found.
    bool get_member(const qu_stringi& name, as_value* value) override;
    /// Answers some names before the own members: nothing is cached.
    const as_value* find_cacheable_slot(const qu_stringi& /*name*/) override { return nullptr; }
};

}  // namespace quire
