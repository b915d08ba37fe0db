#pragma once

#include "quire/as_object.h"
#include "quire/character.h"

namespace quire
{

/// A Sound: the bookkeeping of the script sound interface. No sound handler is installed in
/// this player (the game plays menu sounds through its own commands), so nothing is heard and
/// the calls that need a handler do nothing.
class as_sound : public as_object
{
public:
    static constexpr int CLASS = 18;
    as_sound(player* owner, character* target);
    bool is(int classId) const override { return classId == CLASS || as_object::is(classId); }
    using as_object::get_member;
    /// "position", the play position, reads as undefined; other names as any object.
    bool get_member(const qu_stringi& name, as_value* value) override;
    /// Answers some names before the own members: nothing is cached.
    const as_value* find_cacheable_slot(const qu_stringi& /*name*/) override { return nullptr; }

    character* get_target() const { return m_target.get(); }
    int get_sound_id() const { return m_sound_id; }
    /// Takes the id of an attached sample (never deleted by the Sound).
    void attach(int soundId);

private:
    int m_sound_id = -1;
    weak_ptr<character> m_target;
};

/// A TextFormat: the arguments stored under "font", "size", "color", "bold", "italic",
/// "underline", "url", "target", "align", "leftMargin", "rightMargin", "indent", "leading".
class as_textformat : public as_object
{
public:
    static constexpr int CLASS = 35;
    explicit as_textformat(player* owner) : as_object(owner) {}
    bool is(int classId) const override { return classId == CLASS || as_object::is(classId); }
};

/// new Sound([clip]).
void as_global_sound_ctor(const fn_call& call);
/// new TextFormat(font, size, ...): arguments beyond the thirteen names are ignored.
void as_global_textformat_ctor(const fn_call& call);

}  // namespace quire
