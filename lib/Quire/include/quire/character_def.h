#pragma once

#include "quire/ref_counted.h"

namespace quire
{

class as_function;
class as_object;
class as_value;
class character;
class player;
class stream;
struct rect;

/// Class ids answered by is(); a class answers its own id and those of its bases.
enum class_id
{
    CLASS_AS_OBJECT = 0,
    CLASS_CHARACTER = 1,
    CLASS_SPRITE_INSTANCE = 2,
    CLASS_GENERIC_CHARACTER = 3,
    CLASS_MOVIE_DEFINITION = 8,
    CLASS_MOVIE_DEFINITION_SUB = 9,
    CLASS_CHARACTER_DEF = 10,
    CLASS_SPRITE_DEFINITION = 11,
    CLASS_BUTTON_DEFINITION = 12,
    CLASS_SOUND_SAMPLE = 13,
    CLASS_FONT = 19,
    CLASS_CANVAS = 20,
    CLASS_EDIT_TEXT_CHARACTER = 32,
    CLASS_BITMAP_CHARACTER = 33
};

/// Base of every definition in a movie's dictionary, with do-nothing defaults.
class character_def : public ref_counted
{
public:
    static constexpr int CLASS = CLASS_CHARACTER_DEF;

    virtual bool is(int classId) const { return classId == CLASS_CHARACTER_DEF; }
    /// Whether the point (twips, local coordinates) hits the definition; false.
    virtual bool point_test_local(float x, float y);
    /// Writes the definition's bounds; leaves bound unchanged by default.
    virtual void get_bound(rect* bound);
    /// Draws instance, a character showing this definition; nothing by default.
    virtual void display(character* instance);
    /// A new instance under parent with id: by default a generic character of the definition's
    /// player. The caller holds it; null (logged) when the definition cannot make one.
    virtual character* create_character_instance(character* parent, int id);
    /// Reads the rest of a CSMTextSettings tag for a text definition; ignored by default.
    virtual void csm_textsetting(stream* in, int tagType);
    /// The script object of the class registered for the definition, made for instance; null
    /// by default.
    virtual as_object* instanciate_class(character* instance);

    /// Makes constructor's function (none: no class) the class that new instances of the
    /// definition are constructed as; held weakly.
    void set_registered_class_constructor(const as_value& constructor);
    /// Constructs instance (not null) as an object of the registered class, asking
    /// instanciate_class when no living constructor is held; nothing without a class.
    void instanciate_registered_class(character* instance);

    int get_id() const { return m_id; }
    void set_id(int id) { m_id = id; }
    /// The player that owns the definition, or null; not owned.
    player* get_player() const { return m_player.get(); }
    void set_player(player* owner);

private:
    int m_id = -1;
    weak_ptr<as_function> m_registeredClass;
    weak_ptr<player> m_player;
};

/// object as T when it answers T's class id, else null (also for null).
template <class T>
T* cast_to(character_def* object)
{
    return object != nullptr && object->is(T::CLASS) ? static_cast<T*>(object) : nullptr;
}

}  // namespace quire
