#pragma once

namespace quire
{

struct fn_call;

// The methods of every object (the Object class), working on the call's this object.

/// addProperty(name, getter, setter): a hidden property member; true, false unless given
/// exactly three arguments.
void as_object_add_property(const fn_call& call);
/// registerClass(symbol, constructor): makes constructor the class of the clips of the symbol
/// the movie of the caller's target exports; true when both were found, a log line when the
/// symbol is not exported.
void as_object_register_class(const fn_call& call);
/// hasOwnProperty(name): whether the this object itself has the member.
void as_object_has_own_property(const fn_call& call);
/// watch(name, function[, user data]): true when the watch was set.
void as_object_watch(const fn_call& call);
/// unwatch(name): true when a watch was removed.
void as_object_unwatch(const fn_call& call);
/// addEventListener(...): registers nothing.
void as_object_add_event_listener(const fn_call& call);

}  // namespace quire
