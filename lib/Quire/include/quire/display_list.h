#pragma once

#include "quire/array.h"
#include "quire/as_object.h"
#include "quire/character.h"
#include "quire/hash.h"
#include "quire/ref_counted.h"

namespace quire
{

class qu_string;
struct cxform;
struct effect;
struct matrix;

/// One child of a display list, held strongly.
struct display_object_info
{
    smart_ptr<character> m_character;
};

/// A name-index key: the child's own name string, compared without regard to ASCII case.
struct display_name_key
{
    const qu_string* m_name = nullptr;
    bool operator==(const display_name_key& other) const;
};

struct display_name_key_hash
{
    unsigned int operator()(const display_name_key& key) const;
};

/// The children of a movie clip, sorted by ascending depth (a newer child goes before older
/// ones of its depth), with an index of their names. Transforms are passed as pointers the
/// caller keeps alive; null means "not given". Main thread only.
class display_list
{
public:
    /// A list whose changes of child names are noted on owner (may be null; not owned, and
    /// owns the list).
    explicit display_list(as_object* owner = nullptr) : m_owner(owner) {}
    display_list(const display_list&) = delete;
    display_list& operator=(const display_list&) = delete;
    ~display_list() { clear(); }

    // ---- Lookup ----

    /// The index of the first child whose depth is not below depth; size() when none is.
    int find_display_index(int depth) const;
    /// The index of the first child at exactly depth, or -1.
    int get_display_index(int depth) const;
    /// The first child at depth, or null; not owned.
    character* get_character_at_depth(int depth) const;
    /// The index of child, or -1.
    int get_character_by_ptr(const character* child) const;
    /// The first child in depth order named exactly name, or null; not owned.
    character* get_character_by_name(const qu_string& name) const;
    /// The child registered under name in the index (letter case ignored), or null; not owned.
    character* get_character_by_name_i(const qu_string& name) const;
    /// 1 + the larger of 16383 and the highest child depth.
    int get_highest_depth() const;
    int size() const { return m_characters.size(); }
    /// The child at index (0 to size() - 1); not owned.
    character* get_character(int index) const { return m_characters[index].m_character.get(); }

    // ---- Changes ----

    void add_display_object(character* child, int depth, bool replace, const cxform* colorXform,
                            const matrix* mat, const effect* eff, float ratio, int clipDepth);
    /// Moves the child at depth; logs when no child is there.
    void move_display_object(int depth, const cxform* colorXform, const matrix* mat,
                             const effect* eff, float ratio, int clipDepth);
    /// Puts child at depth in place of the child there, which passes on the transforms not given.
    void replace_display_object(character* child, int depth, const cxform* colorXform,
                                const matrix* mat, const effect* eff, float ratio, int clipDepth);
    /// Removes the child at depth with that id (-1: the first there); logs when none matches.
    void remove_display_object(int depth, int id);
    void remove_display_object(character* child);
    /// Removes the child at index: unload events, depth 0, pooled when nobody else holds it.
    void remove(int index);
    void clear();
    /// Removes every child whose depth is not listed.
    void clear_unaffected(const array<int>& depthsToKeep);
    /// Gives child (in this list) a new depth and its sorted place; no events.
    void change_character_depth(character* child, int depth);
    /// Exchanges the places of two children; their depths are the caller's to exchange.
    void swap_characters(character* a, character* b);

    /// Enters child (in this list) in the index of names unless it has no name or another
    /// child holds its name there.
    void add_name(character* child);
    /// Takes child out of the index of names when the index has it under its name (before the
    /// name changes: the index hashes the text the child's name points to).
    void forget_name(character* child);

    // ---- Walks ----

    /// Advances, in ascending depth, the children present at the start that need it; whether
    /// any of them still needs advancing.
    bool advance(float deltaSeconds);
    /// Constructs the children present at the start.
    void construct();
    /// Draws the visible children, a child with a clip depth masking those up to that depth.
    void display();
    /// Appends a listing of the children's names to text.
    void dump(qu_string* text) const;
    /// Passes the garbage collector's cycle breaking through target on to every child.
    void clear_refs(as_object_set* visited, as_object* target);

    // ---- Key presses ----

    /// Registers child with its root's key-press listeners when it handles key presses.
    static void add_keypress_listener(character* child);
    /// Takes child off its root's key-press listeners.
    static void remove_keypress_listener(character* child);

private:
    void insert_at(int index, character* child);
    void erase_at(int index);
    /// A child's name entered or left the index: lookups on the owner may answer otherwise.
    void note_names_changed();
    /// Calls visit with each child present now, lowest depth first, over the player's work stack.
    template <class Visit>
    void walk_snapshot(Visit visit);

    array<display_object_info> m_characters;
    hash<display_name_key, character*, display_name_key_hash> m_names;
    as_object* m_owner = nullptr;
};

}  // namespace quire
