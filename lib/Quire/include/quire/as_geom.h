#pragma once

#include "quire/as_object.h"
#include "quire/character.h"
#include "quire/value_types.h"

namespace quire
{

/// A Point of the flash.geom package: x, y and the derived length.
class as_point : public as_object
{
public:
    static constexpr int CLASS = 25;
    as_point(player* owner, float x, float y);
    bool is(int classId) const override { return classId == CLASS || as_object::is(classId); }
    using as_object::get_member;
    using as_object::set_member;
    /// "x", "y" and "length" read from the point; other names as any object.
    bool get_member(const qu_stringi& name, as_value* value) override;
    /// Answers some names before the own members: nothing is cached.
    const as_value* find_cacheable_slot(const qu_stringi& /*name*/) override { return nullptr; }
    /// "x" and "y" write the point; other names (even "length") are ordinary members.
    bool set_member(const qu_stringi& name, const as_value& value) override;

    point m_point;
};

/// A Matrix of the flash.geom package: a 2D affine transform, copied from and to characters.
class as_matrix : public as_object
{
public:
    static constexpr int CLASS = 26;
    as_matrix(player* owner, const matrix& value);
    bool is(int classId) const override { return classId == CLASS || as_object::is(classId); }

    matrix m_matrix;
};

/// A Transform of the flash.geom package: copies of a character's colour transforms and
/// matrices as members; writing "matrix" or "colorTransform" hands the value to the character.
class as_transform : public as_object
{
public:
    static constexpr int CLASS = 27;
    as_transform(player* owner, character* target);
    bool is(int classId) const override { return classId == CLASS || as_object::is(classId); }
    using as_object::get_member;
    using as_object::set_member;
    bool get_member(const qu_stringi& name, as_value* value) override;
    /// Answers some names before the own members: nothing is cached.
    const as_value* find_cacheable_slot(const qu_stringi& /*name*/) override { return nullptr; }
    bool set_member(const qu_stringi& name, const as_value& value) override;
    /// Sets the four members to fresh copies of the target's transforms.
    void init();
    /// Makes the object refer (weakly) to target instead.
    void set_target(character* target) { m_target = target; }

private:
    /// Keeps value as a hidden member without handing it to the target.
    void store(const qu_stringi& name, const as_value& value);

    weak_ptr<character> m_target;
};

/// The "Events" object of the flash package; "MouseEvent" is one too.
class as_event : public as_object
{
public:
    static constexpr int CLASS = 39;
    explicit as_event(player* owner) : as_object(owner) {}
    bool is(int classId) const override { return classId == CLASS || as_object::is(classId); }
};

/// "MouseEvent", whose "CLICK" is "click".
class as_mouse_event : public as_event
{
public:
    static constexpr int CLASS = 40;
    explicit as_mouse_event(player* owner) : as_event(owner) {}
    bool is(int classId) const override { return classId == CLASS || as_event::is(classId); }
};

/// The "flash" package object: "geom" with the Point, Matrix, Transform and ColorTransform
/// constructors, and "Events".
smart_ptr<as_object> flash_init(player* owner);
smart_ptr<as_object> geom_init(player* owner);

/// new Point(x, y): (0, 0) unless given exactly two arguments.
void as_global_point_ctor(const fn_call& call);
/// new Matrix(a, b, c, d, tx, ty): the identity with the given values set in that order.
void as_global_matrix_ctor(const fn_call& call);
/// new Transform(character): its Transform; null for anything else.
void as_global_transform_ctor(const fn_call& call);

}  // namespace quire
