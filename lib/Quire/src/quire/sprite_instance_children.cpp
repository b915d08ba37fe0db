// The children a movie clip makes for scripts (attached exports, empty clips, duplicates), its
// hit tests and bounds, mouse targeting and the members it shows to scripts.
#include "quire/as_color.h"
#include "quire/as_geom.h"
#include "quire/canvas.h"
#include "quire/edit_text_character.h"
#include "quire/generic_character.h"
#include "quire/log.h"
#include "quire/movie_def_impl.h"
#include "quire/player.h"
#include "quire/scene_node.h"
#include "quire/sprite_definition.h"
#include "quire/sprite_instance.h"
#include "quire/standard_member.h"
#include "quire/standard_method_map.h"
#include "twips.h"

#include <cassert>
#include <cfloat>

namespace quire
{

namespace
{

/// The rectangle no merged bounds have reached yet.
rect empty_bound()
{
    return rect{FLT_MAX, -FLT_MAX, FLT_MAX, -FLT_MAX};
}

/// The bounds of c (in its parent's space) on the stage.
rect stage_bound(character* c)
{
    rect bound;
    c->get_bound(&bound);
    character* parent = c->get_parent();
    if (parent != nullptr)
    {
        parent->get_world_matrix().transform(&bound);
    }
    return bound;
}

}  // namespace

// ---- Children made by scripts ----

character* sprite_instance::attach_movie(const qu_string& exportName, const qu_string& newName,
                                         int depth)
{
    auto* definition = cast_to<sprite_definition>(find_exported_resource(exportName));
    if (definition == nullptr)
    {
        return nullptr;
    }
    smart_ptr<sprite_instance> clip(
        get_player()->create_sprite_instance(definition, get_root(), this, -1));
    clip->set_name(newName);
    // A shared transform is shared again; one of this clip's own is copied.
    const cxform* colorXform = owns_cxform() ? nullptr : &get_cxform();
    const matrix* mat = owns_matrix() ? nullptr : &get_matrix();
    const effect* eff = owns_effect() ? nullptr : &get_effect();
    m_display_list.add_display_object(clip.get(), depth, true, colorXform, mat, eff, 0.0f, 0);
    if (owns_cxform())
    {
        clip->set_cxform(get_cxform());
    }
    if (owns_matrix())
    {
        clip->set_matrix(get_matrix());
    }
    if (owns_effect())
    {
        clip->set_effect(get_effect());
    }
    clip->advance(1.0f);
    return clip.get();
}

character* sprite_instance::add_empty_movieclip(const qu_string& name, int depth)
{
    smart_ptr<sprite_definition> empty(new sprite_definition(nullptr));
    empty->set_player(get_player());
    smart_ptr<sprite_instance> clip(
        get_player()->create_sprite_instance(empty.get(), get_root(), this, 0));
    clip->set_name(name);
    m_display_list.add_display_object(clip.get(), depth, true, nullptr, nullptr, nullptr, 0.0f, 0);
    return clip.get();
}

character* sprite_instance::clone_display_object(const qu_string& newName, int depth)
{
    auto* parent = cast_to<sprite_instance>(get_parent());
    if (parent == nullptr)
    {
        log_error("can't clone _root\n");
        return nullptr;
    }
    smart_ptr<sprite_instance> copy(get_player()->create_sprite_instance(
        m_def.get(), get_root(), parent, get_id() == -1 ? -1 : 0));
    copy->set_name(newName);
    parent->m_display_list.add_display_object(copy.get(), depth, true, nullptr, nullptr, nullptr,
                                              get_ratio(), get_clip_depth());
    copy->set_cxform(get_cxform());
    copy->set_matrix(get_matrix());
    copy->set_effect(get_effect());
    copy_to(copy.get());
    if (m_canvas)
    {
        *copy->get_canvas() = *get_canvas();
    }
    return copy.get();
}

character* sprite_instance::create_text_field(const qu_string& name, int depth, float x, float y,
                                              float width, float height)
{
    smart_ptr<edit_text_character_def> definition(
        new edit_text_character_def(get_player(), width, height));
    smart_ptr<character> field(definition->create_character_instance(this, 0));
    if (!field)
    {
        return nullptr;
    }
    field->set_name(name);
    m_display_list.add_display_object(field.get(), depth, true, nullptr, nullptr, nullptr, 0.0f, 0);
    matrix placed;
    placed.m_[0][2] = x * TWIPS_PER_PIXEL;
    placed.m_[1][2] = y * TWIPS_PER_PIXEL;
    field->set_matrix(placed);
    return field.get();
}

character* sprite_instance::replace_me(character_def* definition)
{
    character* parent = get_parent();
    if (parent == nullptr)
    {
        log_error("character can't replace _root\n");
        return nullptr;
    }
    smart_ptr<sprite_instance> hold(this);
    smart_ptr<character> instance(definition->create_character_instance(parent, 0));
    if (!instance)
    {
        return nullptr;
    }
    parent->replace_display_object(instance.get(), get_name(), get_depth(), nullptr, nullptr,
                                   nullptr, get_ratio(), get_clip_depth());
    return instance.get();
}

canvas* sprite_instance::get_canvas()
{
    if (!m_canvas)
    {
        smart_ptr<canvas> drawing(new canvas(get_player()));
        m_canvas = get_player()->create_generic_character(drawing.get(), this, -1);
        m_display_list.add_display_object(m_canvas.get(), get_highest_depth(), true, nullptr,
                                          nullptr, nullptr, 0.0f, 0);
    }
    return static_cast<canvas*>(m_canvas->get_character_def());
}

void sprite_instance::clear_canvas()
{
    if (m_canvas)
    {
        m_display_list.remove_display_object(m_canvas.get());
        m_canvas = nullptr;
    }
}

// ---- Hit tests and mouse ----

bool sprite_instance::hit_test(float x, float y, bool shapeFlag)
{
    if (!shapeFlag)
    {
        const rect bound = stage_bound(this);
        return x >= bound.m_x_min && x <= bound.m_x_max && y >= bound.m_y_min && y <= bound.m_y_max;
    }
    if (!get_visible())
    {
        return false;
    }
    point local;
    get_matrix().transform_by_inverse(&local, point{x, y});
    for (int i = 0; i < m_display_list.size(); ++i)
    {
        character* child = m_display_list.get_character(i);
        if (child->get_visible() && child->hit_test(local.m_x, local.m_y))
        {
            return true;
        }
    }
    return false;
}

bool sprite_instance::hit_test(character* other)
{
    const rect a = stage_bound(this);
    const rect b = stage_bound(other);
    return a.m_x_min <= b.m_x_max && b.m_x_min <= a.m_x_max && a.m_y_min <= b.m_y_max &&
           b.m_y_min <= a.m_y_max;
}

void sprite_instance::get_bound(rect* bound)
{
    *bound = empty_bound();
    for (int i = 0; i < m_display_list.size(); ++i)
    {
        rect child;
        m_display_list.get_character(i)->get_bound(&child);
        if (child.m_x_max - child.m_x_min > 0.0f && child.m_y_max - child.m_y_min > 0.0f)
        {
            get_matrix().transform(&child);
            bound->expand_to_rect(child);
        }
    }
}

character* sprite_instance::get_topmost_mouse_entity(float x, float y)
{
    if (!get_visible())
    {
        return nullptr;
    }
    // Shown on a quad of the 3D scene, the clip takes the mouse from the quad's ray.
    point mouse{x, y};
    if (scene_node* node = get_scene_node())
    {
        node->get_local_mouse(this, &mouse.m_x, &mouse.m_y);
    }
    point local;
    get_matrix().transform_by_inverse(&local, mouse);
    character* candidate = nullptr;
    character* lastAnswer = nullptr;
    bool hit = false;
    for (int i = m_display_list.size() - 1; i >= 0; --i)
    {
        character* child = m_display_list.get_character(i);
        if (!child->get_visible())
        {
            continue;
        }
        lastAnswer = child->get_topmost_mouse_entity(local.m_x, local.m_y);
        if (lastAnswer != nullptr && lastAnswer->can_handle_mouse_event())
        {
            candidate = lastAnswer;
            break;
        }
        hit = hit || lastAnswer != nullptr;
        // A hit zone hides every child below it, hit or not.
        if (child->get_name() == "hitzone")
        {
            break;
        }
    }
    if (candidate == nullptr && !hit)
    {
        return nullptr;
    }
    if (can_handle_mouse_event())
    {
        return this;
    }
    return candidate != nullptr ? candidate : lastAnswer;
}

bool sprite_instance::can_handle_mouse_event()
{
    if (!is_enabled())
    {
        return false;
    }
    return has_mouse_handlers() || sprite_can_handle_mouse_event_callback(this);
}

bool sprite_instance::is_enabled()
{
    if (!m_enabled)
    {
        return false;
    }
    character* parent = get_parent();
    return parent == nullptr || parent->is_enabled();
}

bool sprite_instance::has_keypress_event()
{
    as_value handler;
    return get_member(qu_stringi("onKeyPress"), &handler);
}

// ---- Members ----

bool sprite_instance::get_member(const qu_stringi& name, as_value* value)
{
    character* child = m_display_list.get_character_by_name_i(name);
    if (child != nullptr)
    {
        value->set_as_object(child);
        return true;
    }
    if (character::get_member(name, value) || get_builtin(BUILTIN_SPRITE_METHOD, name, value))
    {
        return true;
    }
    if (name == qu_stringi("_currentframe"))
    {
        m_current_frame >= 0 ? value->set_double(m_current_frame + 1) : value->set_undefined();
        return true;
    }
    if (name == qu_stringi("_totalframes"))
    {
        value->set_double(get_frame_count());
        return true;
    }
    if (name == qu_stringi("_framesloaded"))
    {
        const int loaded = get_loading_frame();
        loaded >= 0 ? value->set_double(loaded) : value->set_undefined();
        return true;
    }
    if (name == qu_stringi("enabled"))
    {
        value->set_bool(m_enabled);
        return true;
    }
    if (get_standard_member(name) == M_TRANSFORM)
    {
        as_transform* transform = get_transform();
        transform->init();
        value->set_as_object(transform);
        return true;
    }
    return false;
}

const as_value* sprite_instance::find_cacheable_slot(const qu_stringi& name)
{
    // A child of the name answers before the own members; the list's changes of names are
    // noted on this clip.
    return m_display_list.get_character_by_name_i(name) != nullptr
               ? nullptr
               : character::find_cacheable_slot(name);
}

bool sprite_instance::set_member(const qu_stringi& name, const as_value& value)
{
    if (name == qu_stringi("enabled"))
    {
        m_enabled = value.to_bool();
        return true;
    }
    if (get_standard_member(name) == M_TRANSFORM)
    {
        as_transform* given = cast_to<as_transform>(value.to_object());
        if (given == nullptr)
        {
            return true;
        }
        // Hold the given object: copying into our own may drop the last other reference to it.
        const smart_ptr<as_transform> source(given);
        as_transform* own = get_transform();
        if (source.get() != own)
        {
            source->copy_to(own);
        }
        own->set_target(this);
        as_value member;
        if (own->get_member(qu_stringi("matrix"), &member))
        {
            if (const as_matrix* placement = cast_to<as_matrix>(member.to_object()))
            {
                set_matrix(placement->m_matrix);
            }
        }
        if (own->get_member(qu_stringi("colorTransform"), &member))
        {
            if (const as_color_transform* colours = cast_to<as_color_transform>(member.to_object()))
            {
                set_cxform(colours->m_cxform);
            }
        }
        return true;
    }
    return character::set_member(name, value);
}

void sprite_instance::enumerate(as_environment* env)
{
    assert(env != nullptr);
    if (env == nullptr)
    {
        return;
    }
    character::enumerate(env);
    for (int i = 0; i < m_display_list.size(); ++i)
    {
        const qu_string& name = m_display_list.get_character(i)->get_name();
        if (name.length() > 0)
        {
            env->push(as_value(name));
        }
    }
}

as_transform* sprite_instance::get_transform()
{
    if (!m_transform)
    {
        m_transform = new as_transform(get_player(), this);
    }
    return m_transform.get();
}

int sprite_instance::get_file_bytes()
{
    const auto* movie = dynamic_cast<const movie_def_impl*>(m_def.get());
    return movie != nullptr ? movie->get_file_bytes() : 0;
}

int sprite_instance::get_loaded_bytes()
{
    const auto* movie = dynamic_cast<const movie_def_impl*>(m_def.get());
    return movie != nullptr ? movie->get_loaded_bytes() : 0;
}

}  // namespace quire
