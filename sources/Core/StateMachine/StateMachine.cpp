#include "Core/StateMachine/StateMachine.h"

#include "Core/Application/Application.h"
#include "Core/StateMachine/StateBase.h"
#include "Game/Level/Level.h"

StateMachine::~StateMachine()
{
    __clear();
}

void StateMachine::SwitchState(StateBase* state, bool owned)
{
    m_queue.push_back(QueuedOp{StateInfo{state, owned}, OP_SWITCH});
}

void StateMachine::PushState(StateBase* state, bool owned)
{
    m_queue.push_back(QueuedOp{StateInfo{state, owned}, OP_PUSH});
}

void StateMachine::PopState(StateBase* state)
{
    m_queue.push_back(QueuedOp{StateInfo{state, false}, OP_POP});
}

void StateMachine::Push(const StateInfo& info)
{
    if (!m_stack.empty())
    {
        m_stack.back().state->Pause(this);
    }
    m_stack.push_back(info);
    info.state->Ctor(this);
}

void StateMachine::Pop(const StateBase* expected)
{
    if (m_stack.empty() || (expected != nullptr && m_stack.back().state != expected))
    {
        return;
    }
    const StateInfo top = m_stack.back();
    top.state->Dtor(this);
    if (top.owned)
    {
        delete top.state;
    }
    m_stack.pop_back();
    if (!m_stack.empty())
    {
        m_stack.back().state->Resume(this);
    }
}

void StateMachine::ApplyQueue()
{
    // Calls made while applying may queue more changes; they join the end of this same pass.
    while (!m_queue.empty())
    {
        const QueuedOp op = m_queue.front();
        m_queue.pop_front();
        switch (op.op)
        {
            case OP_PUSH:
            {
                const Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
                if (level == nullptr || level->m_loadStep == Level::LOAD_STEP_DONE)
                {
                    Push(op.info);
                }
                else if (op.info.owned)
                {
                    // Dropped while the level loads: the state never saw a call, but it was handed
                    // over, so it must not leak.
                    delete op.info.state;
                }
                break;
            }
            case OP_POP:
                Pop(op.info.state);
                break;
            case OP_SWITCH:
                while (!m_stack.empty())
                {
                    Pop(nullptr);
                }
                Push(op.info);
                break;
            default:
                break;
        }
    }
}

void StateMachine::Update(double dtMs)
{
    ApplyQueue();
    if (m_stack.empty())
    {
        return;
    }
    m_updating = true;
    m_stack.back().state->Update(this, dtMs);
    m_updating = false;
}

void StateMachine::Draw() const
{
    if (m_stack.empty())
    {
        return;
    }
    m_drawing = true;
    m_stack.back().state->Draw(this);
    m_drawing = false;
}

void StateMachine::Draw2D() const
{
    if (!m_stack.empty())
    {
        m_stack.back().state->Draw2D(this);
    }
}

void StateMachine::RecurseUpdate(double dtMs)
{
    if (!m_updating)
    {
        return;
    }
    const int remembered = m_recursionIndex;
    const int current = remembered == -1 ? static_cast<int>(m_stack.size()) - 1 : remembered;
    if (current > 0)
    {
        m_recursionIndex = current - 1;
        m_stack[static_cast<std::size_t>(current - 1)].state->Update(this, dtMs);
    }
    m_recursionIndex = remembered;
}

void StateMachine::RecurseDraw() const
{
    if (!m_drawing)
    {
        return;
    }
    const int remembered = m_recursionIndex;
    const int current = remembered == -1 ? static_cast<int>(m_stack.size()) - 1 : remembered;
    if (current > 0)
    {
        m_recursionIndex = current - 1;
        m_stack[static_cast<std::size_t>(current - 1)].state->Draw(this);
    }
    m_recursionIndex = remembered;
}

void StateMachine::Sleep() const
{
    for (auto entry = m_stack.rbegin(); entry != m_stack.rend(); ++entry)
    {
        entry->state->Sleep(this);
    }
}

void StateMachine::WakeUp() const
{
    for (const StateInfo& entry : m_stack)
    {
        entry.state->WakeUp(this);
    }
}

void StateMachine::__clear()
{
    while (!m_stack.empty())
    {
        const StateInfo top = m_stack.back();
        top.state->Dtor(this);
        if (top.owned)
        {
            delete top.state;
        }
        m_stack.pop_back();
    }
    for (const QueuedOp& op : m_queue)
    {
        if (op.info.owned)
        {
            delete op.info.state;
        }
    }
    m_queue.clear();
}

StateBase* StateMachine::GetCurrentState() const
{
    return m_stack.empty() ? nullptr : m_stack.back().state;
}
