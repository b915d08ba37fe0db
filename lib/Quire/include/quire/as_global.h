#pragma once

namespace quire
{

class as_object;
class player;
struct fn_call;

// The global functions that belong to no class.

/// trace(value): the value's text and a line feed to the player's message log.
void as_global_trace(const fn_call& call);
/// getVersion(): "LINUX".
void as_global_get_version(const fn_call& call);
/// parseInt(text[, radix]): the base-10 integer the whole text spells, else NaN; a radix is
/// logged and not used.
void as_global_parse_int(const fn_call& call);
/// parseFloat(text): the number the whole text spells, else NaN; NaN unless given one argument.
void as_global_parse_float(const fn_call& call);
/// isNaN(value): whether the value's number is NaN; true unless given one argument.
void as_global_isnan(const fn_call& call);
/// ASSetPropFlags(object, names, set[, clear]): changes the flags of object's own members.
void as_global_assetpropflags(const fn_call& call);
/// NetStream: video playback is not part of this player; logged, no object.
void as_global_netstream_ctor(const fn_call& call);
/// NetConnection: an object whose connect(null) is true and connects nothing.
void as_global_netconnection_ctor(const fn_call& call);
/// getActiveController(): the controller of the running movie's last cursor sample.
void as_global_get_active_controller(const fn_call& call);

/// Installs the global entries of owner's global object, hidden from for-in loops.
void install_globals(player* owner, as_object* global);

}  // namespace quire
