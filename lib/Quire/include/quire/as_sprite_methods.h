#pragma once

namespace quire
{

class sprite_instance;
struct fn_call;

// The movie-clip methods of standard method map 1. Scripts give positions in pixels and
// depths from 0; the clip works in twips and stores depth + 16384. Each acts on this when it
// is a movie clip, else on the environment's target when that is one, else does nothing.

/// The clip a method acts on: this, else the environment's target, when a movie clip; else null.
sprite_instance* sprite_getptr(const fn_call& call);

/// Fills method map 1.
void sprite_methods_init();

/// new MovieClip(): an empty clip of the running root, placed nowhere.
void as_global_movieclip_ctor(const fn_call& call);

void sprite_play(const fn_call& call);
void sprite_stop(const fn_call& call);
/// gotoAndStop(frame): a whole-number text or number is a frame counted from 1, other text a
/// label; stopped afterwards.
void sprite_goto_and_stop(const fn_call& call);
/// gotoAndPlay(frame): as gotoAndStop, playing when the clip went to the frame.
void sprite_goto_and_play(const fn_call& call);
void sprite_next_frame(const fn_call& call);
void sprite_prev_frame(const fn_call& call);
void sprite_get_bytes_loaded(const fn_call& call);
void sprite_get_bytes_total(const fn_call& call);
/// swapDepths(depth or clip): moves to a free depth or trades depths with a sibling clip.
void sprite_swap_depths(const fn_call& call);
/// duplicateMovieClip(name, depth[, init object]): the copy.
void sprite_duplicate_movieclip(const fn_call& call);
void sprite_get_depth(const fn_call& call);
void sprite_create_empty_movieclip(const fn_call& call);
void sprite_remove_movieclip(const fn_call& call);
/// hitTest(target) on bounds, or hitTest(x, y[, shape flag]) on a stage point in pixels.
void sprite_hit_test(const fn_call& call);
/// getBounds([target space]): {xMin, yMin, xMax, yMax} in pixels.
void sprite_get_bounds(const fn_call& call);
void sprite_local_global(const fn_call& call);
void sprite_global_local(const fn_call& call);
void sprite_start_drag(const fn_call& call);
void sprite_stop_drag(const fn_call& call);
void sprite_loadmovie(const fn_call& call);
void sprite_unloadmovie(const fn_call& call);
void sprite_getnexthighestdepth(const fn_call& call);
void sprite_instance_at_depth(const fn_call& call);
void sprite_create_text_field(const fn_call& call);
/// attachMovie(export name, new name, depth[, init object]): the new clip, or null.
void sprite_attach_movie(const fn_call& call);
void sprite_set_fps(const fn_call& call);

// The drawing interface on the clip's canvas (made on first use).

/// beginFill(0xRRGGBB[, alpha 0 to 100]).
void sprite_begin_fill(const fn_call& call);
void sprite_end_fill(const fn_call& call);
void sprite_line_to(const fn_call& call);
void sprite_move_to(const fn_call& call);
void sprite_curve_to(const fn_call& call);
/// Takes the canvas away.
void sprite_clear(const fn_call& call);
/// lineStyle([thickness, colour, alpha]): no argument draws no stroke.
void sprite_line_style(const fn_call& call);
void sprite_add_script(const fn_call& call);

}  // namespace quire
