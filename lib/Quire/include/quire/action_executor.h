#pragma once

namespace quire
{

class action_buffer;
class as_environment;

/// What watches the blocks of ActionScript 1/2 byte code a player runs: each block reaches it,
/// in the order the timeline, the clip events and the buttons queue them, just before the
/// interpreter runs it. Main thread only.
class action_executor
{
public:
    virtual ~action_executor() = default;
    /// actions are about to run in env (its target is the clip the actions belong to).
    virtual void execute(const action_buffer& actions, as_environment* env) = 0;
};

}  // namespace quire
