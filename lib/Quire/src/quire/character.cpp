// The display character base. Transforms: a character points at shared values (the identities
// or the placing tag's transforms) until a setter copies a value into its custom block, so an
// untouched character allocates nothing. World transforms are cached and refreshed lazily from
// the highest dirty ancestor when read.
#include "quire/character.h"

#include "quire/character_def.h"
#include "quire/effect.h"
#include "quire/permanent_string.h"
#include "quire/render_handler.h"
#include "quire/scene_node.h"
#include "quire/sprite_instance.h"
#include "twips.h"

#include <cassert>
#include <cfloat>
#include <cmath>

namespace quire
{

effect effect::identity;

// ---- Custom block ----

struct character::custom
{
    cxform m_cxform;
    matrix m_matrix;
    effect m_effect;
    qu_string m_name;
    display_callback m_display_callback = nullptr;
    void* m_user = nullptr;
    scene_node* m_scene_node = nullptr;
};

namespace
{

/// value, or 0 when it is NaN or beyond the float range.
float finite_or_zero(double value)
{
    return std::isfinite(value) && std::fabs(value) <= FLT_MAX ? static_cast<float>(value) : 0.0f;
}

}  // namespace

character::character(player* owner, character* parent, int id, kind characterKind)
    : as_object(owner),
      m_id(id),
      m_parent(parent),
      m_name(&s_empty_name),
      m_cxform(&cxform::identity),
      m_matrix(&matrix::identity),
      m_effect(&effect::identity),
      m_kind(characterKind)
{
}

character::~character() = default;

character::custom* character::get_custom()
{
    if (!m_custom)
    {
        m_custom = std::make_unique<custom>();
    }
    return m_custom.get();
}

void character::set_scene_node(scene_node* node)
{
    if (node != nullptr || m_custom)
    {
        get_custom()->m_scene_node = node;
    }
}

scene_node* character::get_scene_node() const
{
    return m_custom ? m_custom->m_scene_node : nullptr;
}

void character::advance(float)
{
    m_need_advance = false;
}

// ---- Overridable display operations ----

void character::recycle(character* parent, int id)
{
    m_ratio = 0.0f;
    m_clip_depth = 0;
    m_id = id;
    m_parent = parent;
    set_name(s_empty_name);
    m_matrix = &matrix::identity;
    m_cxform = &cxform::identity;
    m_effect = &effect::identity;
    m_visible = true;
    m_has_mouse_handlers = false;
    m_need_advance = true;
    m_world_matrix_dirty = true;
    m_world_cxform_dirty = true;
}

character* character::get_topmost_mouse_entity(float, float)
{
    return nullptr;
}

bool character::hit_test(float, float)
{
    return false;
}

void character::get_mouse_state(int* x, int* y, int* buttons)
{
    character* parent = get_parent();
    if (parent != nullptr)
    {
        parent->get_mouse_state(x, y, buttons);
        return;
    }
    *x = 0;
    *y = 0;
    *buttons = 0;
}

void character::execute_frame_tags(int, bool) {}

void character::clear_display_objects() {}

void character::get_drag_state(drag_state* state)
{
    character* parent = get_parent();
    if (parent != nullptr)
    {
        parent->get_drag_state(state);
        return;
    }
    *state = drag_state{};
}

void character::set_drag_state(const drag_state&) {}

void character::update_world_matrix()
{
    character* parent = get_parent();
    m_world_matrix = parent != nullptr ? parent->get_world_matrix() : matrix::identity;
    m_world_matrix.concatenate(*m_matrix);
    m_world_matrix_dirty = false;
}

void character::update_world_cxform()
{
    character* parent = get_parent();
    m_world_cxform = parent != nullptr ? parent->get_world_cxform() : cxform::identity;
    if (m_cxform != &cxform::identity)
    {
        m_world_cxform.concatenate(*m_cxform);
    }
    m_world_cxform_dirty = false;
}

void character::display() {}

float character::get_height()
{
    rect bound;
    get_bound(&bound);
    const float height = bound.m_y_max - bound.m_y_min;
    return height < FLT_MIN ? 0.0f : height;
}

float character::get_width()
{
    rect bound;
    get_bound(&bound);
    const float width = bound.m_x_max - bound.m_x_min;
    return width < FLT_MIN ? 0.0f : width;
}

void character::get_bound(rect* bound)
{
    character_def* definition = get_character_def();
    assert(definition != nullptr);
    if (definition == nullptr)
    {
        return;
    }
    definition->get_bound(bound);
    m_matrix->transform(bound);
}

character* character::get_root_movie()
{
    character* parent = get_parent();
    return parent != nullptr ? parent->get_root_movie() : nullptr;
}

movie_definition_sub* character::get_movie_definition()
{
    character* parent = get_parent();
    return parent != nullptr ? parent->get_movie_definition() : nullptr;
}

character_def* character::find_exported_resource(const qu_string& name)
{
    character* parent = get_parent();
    return parent != nullptr ? parent->find_exported_resource(name) : nullptr;
}

const char* character::call_method(const char* name, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const char* result = call_method_args(name, format, args);
    va_end(args);
    return result;
}

qu_string character::call_method(const char*, as_value*, int)
{
    return qu_string();
}

void character::set_display_callback(display_callback callback, void* user)
{
    custom* block = get_custom();
    block->m_display_callback = callback;
    block->m_user = user;
}

// ---- Transforms, name and flags ----

void character::set_matrix(const matrix& value)
{
    custom* block = get_custom();
    block->m_matrix = value;
    m_matrix = &block->m_matrix;
    m_world_matrix_dirty = true;
}

void character::set_cxform(const cxform& value)
{
    custom* block = get_custom();
    block->m_cxform = value;
    m_cxform = &block->m_cxform;
    m_world_cxform_dirty = true;
}

void character::set_effect(const effect& value)
{
    custom* block = get_custom();
    block->m_effect = value;
    m_effect = &block->m_effect;
}

void character::set_matrix_ptr(const matrix* value)
{
    const matrix* target = value != nullptr ? value : &matrix::identity;
    if (target != m_matrix)
    {
        m_matrix = target;
        m_world_matrix_dirty = true;
    }
}

void character::set_cxform_ptr(const cxform* value)
{
    const cxform* target = value != nullptr ? value : &cxform::identity;
    if (target != m_cxform)
    {
        m_cxform = target;
        m_world_cxform_dirty = true;
    }
}

void character::set_effect_ptr(const effect* value)
{
    m_effect = value != nullptr ? value : &effect::identity;
}

bool character::owns_matrix() const
{
    return m_custom && m_matrix == &m_custom->m_matrix;
}

bool character::owns_cxform() const
{
    return m_custom && m_cxform == &m_custom->m_cxform;
}

bool character::owns_effect() const
{
    return m_custom && m_effect == &m_custom->m_effect;
}

void character::set_name(const qu_string& name)
{
    // A child in its parent's list leaves the index of names under its old name and enters it
    // under the new one: the index hashes the name it points to.
    auto* parent = cast_to<sprite_instance>(get_parent());
    display_list* list = parent != nullptr ? &parent->get_display_list() : nullptr;
    const bool listed = list != nullptr && list->get_character_by_ptr(this) >= 0;
    if (listed)
    {
        list->forget_name(this);
    }
    if (name.is_permanent())
    {
        m_name = &name;
    }
    else
    {
        custom* block = get_custom();
        block->m_name = name;
        m_name = &block->m_name;
    }
    if (listed)
    {
        list->add_name(this);
    }
}

const matrix& character::get_world_matrix()
{
    character* dirty = get_world_matrix_root_change();
    if (dirty != nullptr)
    {
        dirty->update_world_matrix();
    }
    // A character outside its parent's list is not reached by the parent's refresh.
    if (m_world_matrix_dirty)
    {
        update_world_matrix();
    }
    return m_world_matrix;
}

const cxform& character::get_world_cxform()
{
    character* dirty = get_world_cxform_root_change();
    if (dirty != nullptr)
    {
        dirty->update_world_cxform();
    }
    if (m_world_cxform_dirty)
    {
        update_world_cxform();
    }
    return m_world_cxform;
}

character* character::farthest_dirty(bool character::*dirtyFlag)
{
    character* farthest = nullptr;
    for (character* c = this; c != nullptr; c = c->get_parent())
    {
        if (c->*dirtyFlag)
        {
            farthest = c;
        }
    }
    return farthest;
}

character* character::get_world_matrix_root_change()
{
    return farthest_dirty(&character::m_world_matrix_dirty);
}

character* character::get_world_cxform_root_change()
{
    return farthest_dirty(&character::m_world_cxform_dirty);
}

bool character::is_or_is_inside(const character_def* definition)
{
    for (character* c = this; c != nullptr; c = c->get_parent())
    {
        if (c->get_character_def() == definition)
        {
            return true;
        }
    }
    return false;
}

void character::notify_need_advance()
{
    for (character* c = this; c != nullptr; c = c->get_parent())
    {
        c->m_need_advance = true;
    }
}

void character::get_mouse_position(float* x, float* y)
{
    int mouseX = 0;
    int mouseY = 0;
    int buttons = 0;
    character* shownOnQuad = this;
    while (shownOnQuad != nullptr && shownOnQuad->get_scene_node() == nullptr)
    {
        shownOnQuad = shownOnQuad->get_parent();
    }
    if (shownOnQuad != nullptr)
    {
        shownOnQuad->get_scene_node()->get_world_mouse(&mouseX, &mouseY);
    }
    else if (character* root = get_root_movie())
    {
        root->get_mouse_state(&mouseX, &mouseY, &buttons);
    }
    else
    {
        get_mouse_state(&mouseX, &mouseY, &buttons);
    }
    *x = static_cast<float>(mouseX) * TWIPS_PER_PIXEL;
    *y = static_cast<float>(mouseY) * TWIPS_PER_PIXEL;
}

void character::do_mouse_drag()
{
    drag_state state;
    get_drag_state(&state);
    if (state.m_character != this)
    {
        return;
    }
    m_need_advance = true;
    point mouse;
    get_mouse_position(&mouse.m_x, &mouse.m_y);
    matrix moved = *m_matrix;
    if (state.m_lock_centre)
    {
        character* parent = get_parent();
        const matrix& parentWorld =
            parent != nullptr ? parent->get_world_matrix() : matrix::identity;
        point local;
        parentWorld.transform_by_inverse(&local, mouse);
        moved.m_[0][2] = local.m_x;
        moved.m_[1][2] = local.m_y;
    }
    else
    {
        if (!state.m_origin_set)
        {
            state.m_origin_x = mouse.m_x - m_matrix->m_[0][2];
            state.m_origin_y = mouse.m_y - m_matrix->m_[1][2];
            state.m_origin_set = true;
            set_drag_state(state);
        }
        moved.m_[0][2] = finite_or_zero(static_cast<double>(mouse.m_x) - state.m_origin_x);
        moved.m_[1][2] = finite_or_zero(static_cast<double>(mouse.m_y) - state.m_origin_y);
    }
    if (state.m_bound)
    {
        moved.m_[0][2] = std::fmin(std::fmax(moved.m_[0][2], state.m_bound_x0 * TWIPS_PER_PIXEL),
                                   state.m_bound_x1 * TWIPS_PER_PIXEL);
        moved.m_[1][2] = std::fmin(std::fmax(moved.m_[1][2], state.m_bound_y0 * TWIPS_PER_PIXEL),
                                   state.m_bound_y1 * TWIPS_PER_PIXEL);
    }
    set_matrix(moved);
}

bool character::has_display_callback() const
{
    return m_custom && m_custom->m_display_callback != nullptr;
}

void character::do_display_callback()
{
    assert(has_display_callback());
    if (!has_display_callback())
    {
        return;
    }
    render::begin_display_callback();
    render_state state;
    state.m_character = this;
    state.m_world_matrix = get_world_matrix();
    state.m_world_cxform = get_world_cxform();
    m_custom->m_display_callback(state, m_custom->m_user);
    render::end_display_callback();
}

}  // namespace quire
