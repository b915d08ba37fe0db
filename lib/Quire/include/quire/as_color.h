#pragma once

#include "quire/as_object.h"
#include "quire/value_types.h"

namespace quire
{

class character;

/// A Color: the older colour interface bound to one character, with the character's colour
/// transform as it was when the Color was made.
class as_color : public as_object
{
public:
    static constexpr int CLASS = 17;
    as_color(player* owner, character* target);
    bool is(int classId) const override { return classId == CLASS || as_object::is(classId); }

    /// The character, or null once it is gone.
    character* get_target() const { return m_target.get(); }
    const cxform& get_stored() const { return m_stored; }

private:
    weak_ptr<character> m_target;
    cxform m_stored;
};

/// A ColorTransform of the flash.geom package: the eight multipliers and offsets as members,
/// and "rgb", which writes the offsets of a plain colour.
class as_color_transform : public as_object
{
public:
    static constexpr int CLASS = 28;
    as_color_transform(player* owner, const cxform& value);
    bool is(int classId) const override { return classId == CLASS || as_object::is(classId); }
    using as_object::get_member;
    using as_object::set_member;
    bool get_member(const qu_stringi& name, as_value* value) override;
    /// Answers some names before the own members: nothing is cached.
    const as_value* find_cacheable_slot(const qu_stringi& /*name*/) override { return nullptr; }
    bool set_member(const qu_stringi& name, const as_value& value) override;

    cxform m_cxform;
};

/// new Color(clip): a Color of a display character; undefined for anything else.
void as_global_color_ctor(const fn_call& call);
/// new ColorTransform(rm, gm, bm, am, ro, go, bo, ao): identity with up to eight values set.
void as_global_color_transform_ctor(const fn_call& call);

}  // namespace quire
