// The movie-clip methods scripts call: timeline, depths, clips, hit tests, bounds, dragging and
// loading.
#include "quire/as_sprite_methods.h"

#include "native_calls.h"
#include "quire/as_environment.h"
#include "quire/fn_call.h"
#include "quire/log.h"
#include "quire/player.h"
#include "quire/root.h"
#include "quire/sprite_definition.h"
#include "quire/sprite_instance.h"
#include "quire/standard_method_map.h"
#include "twips.h"

#include <cmath>
#include <cstdlib>

namespace quire
{

namespace
{

constexpr int DEPTH_OFFSET = 16384;
constexpr float DRAG_LIMIT = 199980.0f;

as_value null_value()
{
    as_value null;
    null.set_as_object(nullptr);
    return null;
}

int int_arg(const fn_call& call, int n)
{
    return to_int32(call.arg(n).to_number());
}

/// The object of an object value argument, or null.
as_object* object_arg(const fn_call& call, int n)
{
    return call.arg(n).is_object() ? call.arg(n).to_object() : nullptr;
}

/// Goes to the frame text names: a whole number counts from 1, anything else is a label.
bool goto_frame_text(sprite_instance* clip, const qu_string& text)
{
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    if (end != text.c_str() && *end == '\0')
    {
        return clip->goto_frame(static_cast<int>(number) - 1);
    }
    return clip->goto_labeled_frame(text.c_str());
}

/// The goto of gotoAndStop and gotoAndPlay; whether the clip went to the frame, -1 when the
/// argument names no frame at all.
int goto_argument(const fn_call& call, sprite_instance* clip, const char* message)
{
    if (call.nargs < 1)
    {
        log_error("%s", message);
        return -1;
    }
    const as_value& frame = call.arg(0);
    if (!frame.is_string() && !(frame.is_number() && !std::isnan(frame.to_number())))
    {
        return -1;
    }
    qu_string buffer;
    return goto_frame_text(clip, frame.to_string(&buffer)) ? 1 : 0;
}

/// Writes P.x, P.y through matrix (twips in, pixels out).
void transform_point(as_object* point_object, const matrix& m)
{
    as_value x;
    as_value y;
    const double px = point_object->get_member(qu_stringi("x"), &x) ? x.to_number() : std::nan("");
    const double py = point_object->get_member(qu_stringi("y"), &y) ? y.to_number() : std::nan("");
    point source;
    source.m_x = static_cast<float>(px) * TWIPS_PER_PIXEL;
    source.m_y = static_cast<float>(py) * TWIPS_PER_PIXEL;
    point result;
    m.transform(&result, source);
    (void)point_object->set_member(qu_stringi("x"), as_value(result.m_x / TWIPS_PER_PIXEL));
    (void)point_object->set_member(qu_stringi("y"), as_value(result.m_y / TWIPS_PER_PIXEL));
}

/// Copies the own members of an init object argument onto the new clip.
void copy_init_object(const fn_call& call, int n, character* clip)
{
    as_object* init = call.nargs > n ? object_arg(call, n) : nullptr;
    if (init != nullptr && clip != nullptr)
    {
        init->copy_to(clip);
    }
}

}  // namespace

sprite_instance* sprite_getptr(const fn_call& call)
{
    if (sprite_instance* clip = cast_to<sprite_instance>(call.this_ptr))
    {
        return clip;
    }
    return call.env != nullptr ? cast_to<sprite_instance>(call.env->get_target()) : nullptr;
}

void as_global_movieclip_ctor(const fn_call& call)
{
    player* owner = call.env != nullptr ? call.env->get_player() : nullptr;
    root* movieRoot = owner != nullptr ? owner->get_root() : nullptr;
    if (movieRoot == nullptr)
    {
        return;
    }
    smart_ptr<sprite_definition> empty(new sprite_definition(nullptr));
    empty->set_player(owner);
    smart_ptr<sprite_instance> clip(
        owner->create_sprite_instance(empty.get(), movieRoot, movieRoot->get_root_movie(), 0));
    set_result(call, as_value(clip.get()));
}

void sprite_play(const fn_call& call)
{
    if (sprite_instance* clip = sprite_getptr(call))
    {
        clip->set_play_state(character::PLAY);
    }
}

void sprite_stop(const fn_call& call)
{
    if (sprite_instance* clip = sprite_getptr(call))
    {
        clip->set_play_state(character::STOP);
    }
}

void sprite_goto_and_stop(const fn_call& call)
{
    sprite_instance* clip = sprite_getptr(call);
    if (clip != nullptr &&
        goto_argument(call, clip, "error: sprite_goto_and_stop needs one arg\n") >= 0)
    {
        clip->set_play_state(character::STOP);
    }
}

void sprite_goto_and_play(const fn_call& call)
{
    sprite_instance* clip = sprite_getptr(call);
    if (clip != nullptr &&
        goto_argument(call, clip, "error: sprite_goto_and_play needs one arg\n") > 0)
    {
        clip->set_play_state(character::PLAY);
    }
}

void sprite_next_frame(const fn_call& call)
{
    if (sprite_instance* clip = sprite_getptr(call))
    {
        if (clip->get_current_frame() < clip->get_frame_count())
        {
            (void)clip->goto_frame(clip->get_current_frame() + 1);
        }
        clip->set_play_state(character::STOP);
    }
}

void sprite_prev_frame(const fn_call& call)
{
    if (sprite_instance* clip = sprite_getptr(call))
    {
        if (clip->get_current_frame() > 0)
        {
            (void)clip->goto_frame(clip->get_current_frame() - 1);
        }
        clip->set_play_state(character::STOP);
    }
}

void sprite_get_bytes_loaded(const fn_call& call)
{
    if (sprite_instance* clip = sprite_getptr(call))
    {
        set_result(call, as_value(clip->get_loaded_bytes()));
    }
}

void sprite_get_bytes_total(const fn_call& call)
{
    if (sprite_instance* clip = sprite_getptr(call))
    {
        set_result(call, as_value(clip->get_file_bytes()));
    }
}

void sprite_swap_depths(const fn_call& call)
{
    sprite_instance* clip = sprite_getptr(call);
    if (clip == nullptr)
    {
        return;
    }
    if (call.nargs != 1)
    {
        log_error("swapDepths needs one arg\n");
        return;
    }
    auto* parent = cast_to<sprite_instance>(clip->get_parent());
    as_object* other = nullptr;
    if (call.arg(0).is_number())
    {
        const int depth = int_arg(call, 0) + DEPTH_OFFSET;
        if (depth == clip->get_depth())
        {
            return;
        }
        if (parent == nullptr)
        {
            log_error("can't do _root.swapDepths\n");
            return;
        }
        other = parent->get_display_list().get_character_at_depth(depth);
        if (other == nullptr)
        {
            parent->get_display_list().change_character_depth(clip, depth);
            return;
        }
    }
    else if (call.arg(0).is_object())
    {
        other = call.arg(0).to_object();
    }
    else
    {
        log_error("swapDepths has received invalid arg\n");
        return;
    }
    auto* otherClip = cast_to<sprite_instance>(other);
    if (otherClip == nullptr)
    {
        log_error("It is impossible to swap NULL character\n");
        return;
    }
    if (parent == nullptr || otherClip->get_parent() != parent)
    {
        log_error("MovieClips should have the same parent\n");
        return;
    }
    const int depth = clip->get_depth();
    clip->set_depth(otherClip->get_depth());
    otherClip->set_depth(depth);
    parent->get_display_list().swap_characters(clip, otherClip);
}

void sprite_duplicate_movieclip(const fn_call& call)
{
    sprite_instance* clip = sprite_getptr(call);
    if (clip == nullptr)
    {
        return;
    }
    if (call.nargs < 2)
    {
        log_error("duplicateMovieClip needs 2 or 3 args\n");
        return;
    }
    character* copy =
        clip->clone_display_object(call.arg(0).to_tu_string(), int_arg(call, 1) + DEPTH_OFFSET);
    if (call.nargs == 3)
    {
        copy_init_object(call, 2, copy);
    }
    set_result(call, copy != nullptr ? as_value(copy) : null_value());
}

void sprite_get_depth(const fn_call& call)
{
    if (sprite_instance* clip = sprite_getptr(call))
    {
        set_result(call, as_value(clip->get_depth() - DEPTH_OFFSET));
    }
}

void sprite_create_empty_movieclip(const fn_call& call)
{
    sprite_instance* clip = sprite_getptr(call);
    if (clip == nullptr)
    {
        return;
    }
    if (call.nargs != 2)
    {
        log_error("createEmptyMovieClip needs 2 args\n");
        return;
    }
    set_result(call, as_value(clip->add_empty_movieclip(call.arg(0).to_tu_string(),
                                                        int_arg(call, 1) + DEPTH_OFFSET)));
}

void sprite_remove_movieclip(const fn_call& call)
{
    sprite_instance* clip = sprite_getptr(call);
    auto* parent = clip != nullptr ? cast_to<sprite_instance>(clip->get_parent()) : nullptr;
    if (parent != nullptr)
    {
        parent->remove_display_object(clip);
    }
}

void sprite_hit_test(const fn_call& call)
{
    sprite_instance* clip = sprite_getptr(call);
    if (clip == nullptr)
    {
        return;
    }
    bool hit = false;
    if (call.nargs == 1)
    {
        character* target =
            call.env != nullptr ? cast_to<character>(call.env->find_target(call.arg(0))) : nullptr;
        if (target == nullptr)
        {
            log_error("hitTest: can't find target\n");
        }
        else
        {
            hit = clip->hit_test(target);
        }
    }
    else if (call.nargs == 2 || call.nargs == 3)
    {
        const auto coordinate = [&call](int n)
        {
            const double value = call.arg(n).to_number();
            return call.arg(n).is_number() && !std::isnan(value)
                       ? static_cast<float>(value) * TWIPS_PER_PIXEL
                       : 0.0f;
        };
        const bool shapeFlag = call.nargs == 3 && call.arg(2).to_bool();
        hit = clip->hit_test(coordinate(0), coordinate(1), shapeFlag);
    }
    else
    {
        log_error("hitTest() wrong parameters\n");
    }
    set_result(call, as_value(hit));
}

void sprite_get_bounds(const fn_call& call)
{
    sprite_instance* clip = sprite_getptr(call);
    if (clip == nullptr || call.env == nullptr)
    {
        return;
    }
    rect bound;
    clip->get_bound(&bound);
    character* space = call.nargs == 1 ? cast_to<character>(object_arg(call, 0)) : nullptr;
    matrix inverse;
    if (space != nullptr && space != clip)
    {
        if (character* parent = clip->get_parent())
        {
            parent->get_world_matrix().transform(&bound);
        }
        inverse.set_inverse(space->get_world_matrix());
    }
    else
    {
        inverse.set_inverse(clip->get_world_matrix());
    }
    inverse.transform(&bound);
    const smart_ptr<as_object> result(new as_object(call.env->get_player()));
    (void)result->set_member(qu_stringi("xMin"), as_value(bound.m_x_min / TWIPS_PER_PIXEL));
    (void)result->set_member(qu_stringi("yMin"), as_value(bound.m_y_min / TWIPS_PER_PIXEL));
    (void)result->set_member(qu_stringi("xMax"), as_value(bound.m_x_max / TWIPS_PER_PIXEL));
    (void)result->set_member(qu_stringi("yMax"), as_value(bound.m_y_max / TWIPS_PER_PIXEL));
    set_result(call, as_value(result.get()));
}

void sprite_local_global(const fn_call& call)
{
    sprite_instance* clip = sprite_getptr(call);
    as_object* point_object = call.nargs == 1 ? object_arg(call, 0) : nullptr;
    if (clip != nullptr && point_object != nullptr)
    {
        transform_point(point_object, clip->get_world_matrix());
    }
}

void sprite_global_local(const fn_call& call)
{
    sprite_instance* clip = sprite_getptr(call);
    as_object* point_object = call.nargs == 1 ? object_arg(call, 0) : nullptr;
    if (clip != nullptr && point_object != nullptr)
    {
        matrix inverse;
        inverse.set_inverse(clip->get_world_matrix());
        transform_point(point_object, inverse);
    }
}

void sprite_start_drag(const fn_call& call)
{
    sprite_instance* clip = sprite_getptr(call);
    root* movieRoot = clip != nullptr ? clip->get_root() : nullptr;
    if (movieRoot == nullptr)
    {
        return;
    }
    const bool lockCentre = call.nargs > 0 && call.arg(0).to_bool();
    const bool bounded = call.nargs >= 2;
    rect bound;
    if (bounded)
    {
        const auto edge = [&call](int n)
        { return call.nargs > n ? static_cast<float>(call.arg(n).to_number()) : DRAG_LIMIT; };
        bound.m_x_min = static_cast<float>(call.arg(1).to_number());
        bound.m_y_min = call.nargs > 2 ? static_cast<float>(call.arg(2).to_number()) : -DRAG_LIMIT;
        bound.m_x_max = edge(3);
        bound.m_y_max = edge(4);
    }
    (void)movieRoot->start_drag(clip, lockCentre, bounded, bound);
}

void sprite_stop_drag(const fn_call& call)
{
    sprite_instance* clip = sprite_getptr(call);
    root* movieRoot = clip != nullptr ? clip->get_root() : nullptr;
    if (movieRoot != nullptr && movieRoot->get_drag_state().m_character == clip)
    {
        movieRoot->stop_drag();
    }
}

void sprite_loadmovie(const fn_call& call)
{
    sprite_instance* clip = sprite_getptr(call);
    if (clip != nullptr && call.nargs > 0 && call.env != nullptr)
    {
        (void)call.env->load_file(call.arg(0).to_tu_string(), as_value(clip));
    }
}

void sprite_unloadmovie(const fn_call& call)
{
    sprite_instance* clip = sprite_getptr(call);
    if (clip != nullptr && call.env != nullptr)
    {
        (void)call.env->load_file(qu_string(""), as_value(clip));
    }
}

void sprite_getnexthighestdepth(const fn_call& call)
{
    if (sprite_instance* clip = sprite_getptr(call))
    {
        set_result(call, as_value(clip->get_highest_depth() - DEPTH_OFFSET));
    }
}

void sprite_instance_at_depth(const fn_call& call)
{
    sprite_instance* clip = sprite_getptr(call);
    character* found =
        clip != nullptr && call.nargs > 0
            ? clip->get_display_list().get_character_at_depth(int_arg(call, 0) + DEPTH_OFFSET)
            : nullptr;
    set_result(call, found != nullptr ? as_value(found) : null_value());
}

void sprite_create_text_field(const fn_call& call)
{
    set_result(call, null_value());
    sprite_instance* clip = sprite_getptr(call);
    if (clip == nullptr)
    {
        return;
    }
    if (call.nargs != 6)
    {
        log_error("createTextField: the number of arguments must be 6\n");
        return;
    }
    character* field = clip->create_text_field(
        call.arg(0).to_tu_string(), int_arg(call, 1) + DEPTH_OFFSET,
        static_cast<float>(int_arg(call, 2)), static_cast<float>(int_arg(call, 3)),
        static_cast<float>(int_arg(call, 4)), static_cast<float>(int_arg(call, 5)));
    if (field != nullptr)
    {
        set_result(call, as_value(field));
    }
}

void sprite_attach_movie(const fn_call& call)
{
    sprite_instance* clip = sprite_getptr(call);
    if (clip == nullptr)
    {
        return;
    }
    if (call.nargs < 3)
    {
        log_error("attachMovie needs 3 or 4 args\n");
        return;
    }
    character* attached = clip->attach_movie(call.arg(0).to_tu_string(), call.arg(1).to_tu_string(),
                                             int_arg(call, 2) + DEPTH_OFFSET);
    copy_init_object(call, 3, attached);
    set_result(call, attached != nullptr ? as_value(attached) : null_value());
}

void sprite_set_fps(const fn_call& call)
{
    sprite_instance* clip = sprite_getptr(call);
    root* movieRoot = clip != nullptr ? clip->get_root() : nullptr;
    if (movieRoot != nullptr && call.nargs == 1)
    {
        movieRoot->set_frame_rate(static_cast<float>(call.arg(0).to_number()));
    }
}

void sprite_add_script(const fn_call& call)
{
    sprite_instance* clip = sprite_getptr(call);
    if (clip != nullptr && call.nargs == 2)
    {
        clip->add_script(int_arg(call, 0), call.arg(1).to_function());
    }
}

void sprite_methods_init()
{
    static constexpr struct
    {
        const char* name;
        void (*entry)(const fn_call&);
    } METHODS[] = {
        {"play", sprite_play},
        {"stop", sprite_stop},
        {"gotoAndStop", sprite_goto_and_stop},
        {"gotoAndPlay", sprite_goto_and_play},
        {"nextFrame", sprite_next_frame},
        {"prevFrame", sprite_prev_frame},
        {"getBytesLoaded", sprite_get_bytes_loaded},
        {"getBytesTotal", sprite_get_bytes_total},
        {"swapDepths", sprite_swap_depths},
        {"duplicateMovieClip", sprite_duplicate_movieclip},
        {"getDepth", sprite_get_depth},
        {"createEmptyMovieClip", sprite_create_empty_movieclip},
        {"removeMovieClip", sprite_remove_movieclip},
        {"hitTest", sprite_hit_test},
        {"getBounds", sprite_get_bounds},
        {"localToGlobal", sprite_local_global},
        {"globalToLocal", sprite_global_local},
        {"startDrag", sprite_start_drag},
        {"stopDrag", sprite_stop_drag},
        {"loadMovie", sprite_loadmovie},
        {"unloadMovie", sprite_unloadmovie},
        {"getNextHighestDepth", sprite_getnexthighestdepth},
        {"getInstanceAtDepth", sprite_instance_at_depth},
        {"createTextField", sprite_create_text_field},
        {"attachMovie", sprite_attach_movie},
        {"beginFill", sprite_begin_fill},
        {"endFill", sprite_end_fill},
        {"lineTo", sprite_line_to},
        {"moveTo", sprite_move_to},
        {"curveTo", sprite_curve_to},
        {"clear", sprite_clear},
        {"lineStyle", sprite_line_style},
        {"setFPS", sprite_set_fps},
        {"addFrameScript", sprite_add_script},
    };
    for (const auto& method : METHODS)
    {
        as_value value;
        value.set_as_c_function(method.entry);
        set_builtin(BUILTIN_SPRITE_METHOD, qu_stringi(method.name), value);
    }
}

}  // namespace quire
