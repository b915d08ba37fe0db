// The display list. Children are kept sorted by depth for binary search; the advance and
// construct walks run over a snapshot on the player's work stack, so scripts that add or remove
// children during a walk neither skip nor free a child under it. Masks: a child with a clip depth
// is drawn into a mask level that stays active until a child deeper than its clip depth; levels
// nest, and every level still open at the end of the list is turned off there.
#include "quire/display_list.h"

#include "quire/character.h"
#include "quire/effect.h"
#include "quire/event_id.h"
#include "quire/log.h"
#include "quire/player.h"
#include "quire/qu_string.h"
#include "quire/render_handler.h"
#include "quire/root.h"
#include "quire/value_types.h"

#include <cstddef>
#include <strings.h>
#include <vector>

namespace quire
{

namespace
{

constexpr int LOWEST_SCRIPT_DEPTH = 16384;
constexpr int POOL_REFERENCE_LIMIT = 2;

}  // namespace

bool display_name_key::operator==(const display_name_key& other) const
{
    return m_name == other.m_name || strcasecmp(m_name->c_str(), other.m_name->c_str()) == 0;
}

unsigned int display_name_key_hash::operator()(const display_name_key& key) const
{
    return key.m_name->get_hashi();
}

// ---- Lookup ----

int display_list::find_display_index(int depth) const
{
    const int count = m_characters.size();
    if (count == 0)
    {
        return 0;
    }
    int low = 0;
    int high = count;
    while (low < high)
    {
        const int middle = low + (high - low) / 2;
        if (get_character(middle)->get_depth() < depth)
        {
            low = middle + 1;
        }
        else
        {
            high = middle;
        }
    }
    return low;
}

int display_list::get_display_index(int depth) const
{
    const int index = find_display_index(depth);
    return index < size() && get_character(index)->get_depth() == depth ? index : -1;
}

character* display_list::get_character_at_depth(int depth) const
{
    const int index = get_display_index(depth);
    return index < 0 ? nullptr : get_character(index);
}

int display_list::get_character_by_ptr(const character* child) const
{
    for (int i = 0; i < size(); ++i)
    {
        if (get_character(i) == child)
        {
            return i;
        }
    }
    return -1;
}

character* display_list::get_character_by_name(const qu_string& name) const
{
    for (int i = 0; i < size(); ++i)
    {
        if (get_character(i)->get_name() == name)
        {
            return get_character(i);
        }
    }
    return nullptr;
}

character* display_list::get_character_by_name_i(const qu_string& name) const
{
    character* found = nullptr;
    m_names.get(display_name_key{&name}, &found);
    return found;
}

int display_list::get_highest_depth() const
{
    int highest = LOWEST_SCRIPT_DEPTH - 1;
    for (int i = 0; i < size(); ++i)
    {
        highest = get_character(i)->get_depth() > highest ? get_character(i)->get_depth() : highest;
    }
    return highest + 1;
}

// ---- Changes ----

void display_list::insert_at(int index, character* child)
{
    m_characters.push_back(display_object_info{});
    for (int i = m_characters.size() - 1; i > index; --i)
    {
        m_characters[i].m_character = m_characters[i - 1].m_character;
    }
    m_characters[index].m_character = child;
}

void display_list::erase_at(int index)
{
    for (int i = index; i + 1 < m_characters.size(); ++i)
    {
        m_characters[i].m_character = m_characters[i + 1].m_character;
    }
    m_characters.pop_back();
}

void display_list::add_name(character* child)
{
    const display_name_key key{&child->get_name()};
    if (child->get_name().length() > 0 && m_names.find_index(key) < 0)
    {
        m_names.add(key, child);
        note_names_changed();
    }
}

void display_list::forget_name(character* child)
{
    const auto named = m_names.find(display_name_key{&child->get_name()});
    if (named != m_names.end() && named->second == child)
    {
        m_names.erase(named);
        note_names_changed();
    }
}

void display_list::note_names_changed()
{
    if (m_owner != nullptr)
    {
        m_owner->note_lookup_change();
    }
}

void display_list::add_display_object(character* child, int depth, bool replace,
                                      const cxform* colorXform, const matrix* mat,
                                      const effect* eff, float ratio, int clipDepth)
{
    smart_ptr<character> hold(child);
    int index = find_display_index(depth);
    if (replace && index < size() && get_character(index)->get_depth() == depth)
    {
        remove(index);
    }
    child->set_depth(depth);
    child->set_cxform_ptr(colorXform);
    child->set_matrix_ptr(mat);
    child->set_effect_ptr(eff);
    child->set_ratio(ratio);
    child->set_clip_depth(clipDepth);
    insert_at(index, child);
    add_name(child);
    child->execute_frame_tags(0, false);
    add_keypress_listener(child);
}

void display_list::move_display_object(int depth, const cxform* colorXform, const matrix* mat,
                                       const effect* eff, float ratio, int)
{
    if (m_characters.empty())
    {
        log_error("error: move_display_object() -- no objects on display list\n");
        return;
    }
    const int index = find_display_index(depth);
    if (index >= size())
    {
        return;
    }
    character* child = get_character(index);
    if (child->get_depth() != depth)
    {
        log_error("error: move_display_object() -- no object at depth %d\n", depth);
        return;
    }
    if (!child->get_accept_anim_moves())
    {
        return;
    }
    if (colorXform != nullptr)
    {
        child->set_cxform_ptr(colorXform);
    }
    if (mat != nullptr)
    {
        child->set_matrix_ptr(mat);
    }
    if (eff != nullptr)
    {
        child->set_effect_ptr(eff);
    }
    child->set_ratio(ratio);
}

void display_list::replace_display_object(character* child, int depth, const cxform* colorXform,
                                          const matrix* mat, const effect* eff, float ratio,
                                          int clipDepth)
{
    const int index = get_display_index(depth);
    if (index < 0)
    {
        add_display_object(child, depth, true, colorXform, mat, eff, ratio, clipDepth);
        return;
    }
    // What the old child had, by value (its own copies die with it) and by pointer.
    smart_ptr<character> old = get_character(index);
    const matrix oldMatrix = old->get_matrix();
    const cxform oldCxform = old->get_cxform();
    const effect oldEffect = old->get_effect();
    const bool ownMatrix = old->owns_matrix();
    const bool ownCxform = old->owns_cxform();
    const bool ownEffect = old->owns_effect();
    const matrix* sharedMatrix = &old->get_matrix();
    const cxform* sharedCxform = &old->get_cxform();
    const effect* sharedEffect = &old->get_effect();

    add_display_object(child, depth, true, colorXform, mat, eff, ratio, clipDepth);
    if (mat == nullptr)
    {
        ownMatrix ? child->set_matrix(oldMatrix) : child->set_matrix_ptr(sharedMatrix);
    }
    if (colorXform == nullptr)
    {
        ownCxform ? child->set_cxform(oldCxform) : child->set_cxform_ptr(sharedCxform);
    }
    if (eff == nullptr)
    {
        ownEffect ? child->set_effect(oldEffect) : child->set_effect_ptr(sharedEffect);
    }
}

void display_list::remove_display_object(int depth, int id)
{
    const int first = get_display_index(depth);
    if (first < 0)
    {
        return;
    }
    if (id == -1)
    {
        remove(first);
        return;
    }
    for (int i = first; i < size() && get_character(i)->get_depth() == depth; ++i)
    {
        if (get_character(i)->get_id() == id)
        {
            remove(i);
            return;
        }
    }
    log_error("remove_display_object: no character at depth %d with id %d\n", depth, id);
}

void display_list::remove_display_object(character* child)
{
    const int index = get_character_by_ptr(child);
    if (index >= 0)
    {
        remove(index);
    }
}

void display_list::remove(int index)
{
    smart_ptr<character> child = get_character(index);
    child->clear_display_objects();
    child->on_event(event_id{event_id::KILLFOCUS, 0});
    child->on_event(event_id{event_id::UNLOAD, 0});
    child->set_depth(0);
    remove_keypress_listener(child.get());
    // Scripts run by the events may have moved the child.
    index = get_character_by_ptr(child.get());
    // By the child's name, whichever child the index has under it.
    const auto named = m_names.find(display_name_key{&child->get_name()});
    if (named != m_names.end())
    {
        m_names.erase(named);
        note_names_changed();
    }
    if (index >= 0)
    {
        erase_at(index);
    }
    player* owner = child->get_player();
    if (owner != nullptr && child->get_ref_count() <= POOL_REFERENCE_LIMIT)
    {
        owner->notify_unused_instance(child.get());
    }
}

void display_list::clear()
{
    while (!m_characters.empty())
    {
        remove(0);
    }
}

void display_list::clear_unaffected(const array<int>& depthsToKeep)
{
    int index = 0;
    while (index < size())
    {
        bool keep = false;
        for (int i = 0; i < depthsToKeep.size() && !keep; ++i)
        {
            keep = depthsToKeep[i] == get_character(index)->get_depth();
        }
        if (keep)
        {
            ++index;
        }
        else
        {
            remove(index);
        }
    }
}

void display_list::change_character_depth(character* child, int depth)
{
    const int index = get_character_by_ptr(child);
    if (index < 0)
    {
        return;
    }
    smart_ptr<character> hold(child);
    erase_at(index);
    child->set_depth(depth);
    insert_at(find_display_index(depth), child);
}

void display_list::swap_characters(character* a, character* b)
{
    const int indexA = get_character_by_ptr(a);
    const int indexB = get_character_by_ptr(b);
    if (a == b || indexA < 0 || indexB < 0)
    {
        return;
    }
    m_characters[indexA].m_character = b;
    m_characters[indexB].m_character = a;
}

// ---- Walks ----

template <class Visit>
void display_list::walk_snapshot(Visit visit)
{
    if (m_characters.empty())
    {
        return;
    }
    player* owner = get_character(0)->get_player();
    if (owner == nullptr)
    {
        return;
    }
    // The lowest depth ends on top; entries stay alive on the stack whatever the visits do.
    array<smart_ptr<character>>& stack = owner->get_work_stack();
    const int count = size();
    for (int i = count - 1; i >= 0; --i)
    {
        stack.push_back(get_character(i));
    }
    for (int i = 0; i < count; ++i)
    {
        if (stack.back())
        {
            visit(stack.back().get());
        }
        stack.pop_back();
    }
}

bool display_list::advance(float deltaSeconds)
{
    bool needed = false;
    walk_snapshot(
        [deltaSeconds, &needed](character* child)
        {
            if (child->need_advance())
            {
                child->advance(deltaSeconds);
                needed = needed || child->need_advance();
            }
        });
    return needed;
}

void display_list::construct()
{
    walk_snapshot([](character* child) { child->construct(); });
}

void display_list::display()
{
    // Clip depths of the mask levels this list has opened, innermost last. A level ends at the
    // first drawn child deeper than its clip depth, or at the end of the list.
    std::vector<int> openClipDepths;
    for (int i = 0; i < size(); ++i)
    {
        character* child = get_character(i);
        const cxform& colour = child->get_cxform();
        if (!child->get_visible() || (colour.m_[3][0] == 0.0f && colour.m_[3][1] == 0.0f))
        {
            continue;
        }
        while (!openClipDepths.empty() && child->get_depth() > openClipDepths.back())
        {
            render::disable_mask();
            openClipDepths.pop_back();
        }
        const bool isMask = child->get_clip_depth() > 0;
        int restoreBlendMode = 0;
        if (isMask)
        {
            player* owner = child->get_player();
            if (owner != nullptr && !owner->get_blend_mode_stack().empty())
            {
                restoreBlendMode = owner->get_blend_mode_stack().back();
            }
            render::begin_submit_mask();
        }
        child->display();
        if (isMask)
        {
            render::end_submit_mask();
            openClipDepths.push_back(child->get_clip_depth());
            if (restoreBlendMode != 0)
            {
                render::set_blend_mode(restoreBlendMode);
            }
        }
    }
    for (std::size_t level = 0; level < openClipDepths.size(); ++level)
    {
        render::disable_mask();
    }
}

void display_list::dump(qu_string* text) const
{
    *text += "  *** displaylist ***\n";
    for (int i = 0; i < size(); ++i)
    {
        const qu_string& name = get_character(i)->get_name();
        *text += "  ";
        *text += name.length() > 0 ? name.c_str() : "<noname>";
        *text += "\n";
    }
}

void display_list::clear_refs(as_object_set* visited, as_object* target)
{
    for (int i = 0; i < size(); ++i)
    {
        get_character(i)->clear_refs(visited, target);
    }
}

void display_list::add_keypress_listener(character* child)
{
    root* movieRoot = child->get_root();
    if (movieRoot != nullptr && child->has_keypress_event())
    {
        movieRoot->get_keypress_listener().add(child);
    }
}

void display_list::remove_keypress_listener(character* child)
{
    root* movieRoot = child->get_root();
    if (movieRoot != nullptr)
    {
        movieRoot->get_keypress_listener().remove(child);
    }
}

}  // namespace quire
