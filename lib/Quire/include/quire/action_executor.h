#pragma once

namespace quire
{

class action_buffer;
class as_environment;

/// What runs blocks of ActionScript 1/2 byte code for a player. A player without one leaves
/// its action blocks unrun; the blocks still reach it in the order the timeline, the clip
/// events and the buttons queue them. Main thread only.
class action_executor
{
public:
    virtual ~action_executor() = default;
    /// Runs actions in env (its target is the clip the actions belong to).
    virtual void execute(const action_buffer& actions, as_environment* env) = 0;
};

}  // namespace quire
