#pragma once

#include "quire/array.h"
#include "quire/as_object.h"
#include "quire/as_value.h"
#include "quire/ref_counted.h"

namespace quire
{

class player;

/// Where ActionScript runs: the value stack that carries call arguments and results, and the
/// player the code belongs to. Main thread only.
class as_environment
{
public:
    /// An environment of owner (null: of no player) with an empty stack.
    explicit as_environment(player* owner = nullptr);

    /// The player, or null once it is gone; not owned.
    player* get_player() const { return m_player.get(); }
    /// The object the code runs in (a movie clip), or null once it is gone; not owned.
    as_object* get_target() const { return m_target.get(); }
    void set_target(as_object* target) { m_target = target; }

    void push(const as_value& value) { m_stack.push_back(value); }
    /// The stack size; the top is at index get_top_index().
    int size() const { return m_stack.size(); }
    int get_top_index() const { return m_stack.size() - 1; }
    /// The value at index counted from the bottom; an undefined value for an index outside
    /// the stack.
    const as_value& bottom(int index) const;

private:
    array<as_value> m_stack;
    weak_ptr<player> m_player;
    weak_ptr<as_object> m_target;
};

}  // namespace quire
