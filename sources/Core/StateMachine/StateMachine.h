#pragma once

#include <deque>
#include <vector>

class StateBase;

/// The stack of game states. Switch, push and pop are queued and applied at the start of the
/// next Update, so a state may replace or pop itself from inside its own calls; only the top
/// state is updated and drawn. Owns the states handed over as owned. Main thread only.
class StateMachine
{
public:
    /// One stack entry; an owned state is deleted right after its Dtor.
    struct StateInfo
    {
        StateBase* state;
        bool owned;
    };

    /// Codes of queued changes.
    enum Op
    {
        OP_SWITCH = 0,
        OP_PUSH = 1,
        OP_POP = 2
    };

    /// One queued change.
    struct QueuedOp
    {
        StateInfo info;
        int op;
    };

    StateMachine() = default;
    virtual ~StateMachine();
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    /// Queues: pop every state, then push state.
    void SwitchState(StateBase* state, bool owned);
    /// Queues a push of state; dropped at the next Update while the current level is loading
    /// (an owned state is then deleted without any call on it).
    void PushState(StateBase* state, bool owned);
    /// Queues a pop of the top state, only when it is state; null pops whatever is on top.
    void PopState(StateBase* state);

    /// Applies the queue, then updates the top state.
    void Update(double dtMs);
    /// 3D and 2D drawing of the top state.
    void Draw() const;
    void Draw2D() const;
    /// From inside the top state's Update (or a state reached this way), updates the state
    /// beneath the one running; does nothing elsewhere or from the bottom state.
    void RecurseUpdate(double dtMs);
    /// The same as RecurseUpdate for Draw.
    void RecurseDraw() const;
    /// Tells every state, top first.
    void Sleep() const;
    /// Tells every state, bottom first.
    void WakeUp() const;
    /// Takes every state off the stack (Dtor, top first, no Resume) and discards the queue,
    /// deleting owned states.
    void __clear();

    /// The state on top, or null when the stack is empty.
    StateBase* GetCurrentState() const;
    /// Number of states on the stack.
    int GetStateCount() const { return static_cast<int>(m_stack.size()); }

private:
    void ApplyQueue();
    void Push(const StateInfo& info);
    void Pop(const StateBase* expected);

    std::deque<QueuedOp> m_queue;
    std::vector<StateInfo> m_stack;
    mutable int m_recursionIndex = -1;
    bool m_updating = false;
    mutable bool m_drawing = false;
};
