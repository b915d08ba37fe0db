#pragma once

#include "quire/array.h"
#include "quire/as_object.h"
#include "quire/as_value.h"

namespace quire
{

/// An interval timer of setInterval: calls its function each time the root's advances add up
/// to its interval, at most once per advance. Registered in the root's advance list (which
/// advances it and keeps it alive) from creation until clearInterval.
class as_timer : public as_object
{
public:
    static constexpr int CLASS = 37;
    /// A timer of intervalSeconds calling function with thisObject and args (in call order).
    as_timer(player* owner, float intervalSeconds, const as_value& thisObject,
             const as_value& function, array<as_value> args);
    bool is(int classId) const override { return classId == CLASS || as_object::is(classId); }

    void advance(float deltaSeconds) override;
    void this_alive() override;
    void clear_refs(as_object_set* visited, as_object* target) override;

    /// Joins the running movie's advance list; false when the player runs no movie.
    [[nodiscard]] bool start();
    /// Leaves the advance list: never called again.
    void clear();

private:
    float m_interval;
    as_value m_this;
    as_value m_function;
    float m_elapsed = 0.0f;
    array<as_value> m_args;
};

/// setInterval(function, ms, values...) or setInterval(object, "method", ms, values...): the
/// running timer, or null.
void as_global_setinterval(const fn_call& call);
/// clearInterval(timer): stops the timer; anything else does nothing.
void as_global_clearinterval(const fn_call& call);

}  // namespace quire
