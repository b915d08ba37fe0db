// The ActionScript 3 subset: constants, scopes, property lookup and initialisation, calls
// without results. Operand indices are checked against their pools and a pop from an empty
// stack gives undefined, so any byte code runs to its end or to a logged stop.
#include "quire/abc_def.h"
#include "quire/as_3_function.h"
#include "quire/as_environment.h"
#include "quire/call_method.h"
#include "quire/log.h"
#include "quire/player.h"

namespace quire
{

namespace
{

enum opcode : std::uint8_t
{
    OP_PUSHBYTE = 0x24,
    OP_PUSHSTRING = 0x2C,
    OP_PUSHINT = 0x2D,
    OP_PUSHDOUBLE = 0x2F,
    OP_PUSHSCOPE = 0x30,
    OP_RETURNVOID = 0x47,
    OP_CONSTRUCTSUPER = 0x49,
    OP_CALLPROPVOID = 0x4F,
    OP_FINDPROPSTRICT = 0x5D,
    OP_FINDPROPERTY = 0x5E,
    OP_GETLEX = 0x60,
    OP_GETPROPERTY = 0x66,
    OP_INITPROPERTY = 0x68,
    OP_GETLOCAL_0 = 0xD0,
    OP_GETLOCAL_3 = 0xD3
};

/// The state of one run of a method body.
class as_3_run
{
public:
    as_3_run(const abc_def& block, const as_3_function& method, array<as_value>* stack,
             array<as_value>* scope)
        : m_block(block),
          m_method(method),
          m_code(method.get_code()),
          m_stack(*stack),
          m_scope(*scope)
    {
    }

    bool at_end() const { return m_pc >= m_code.size(); }
    int get_pc() const { return m_pc; }
    std::uint8_t next_opcode() { return m_code[m_pc++]; }

    /// The next variable-length operand; false (logged) when the code ends inside it.
    bool operand(std::uint32_t* value, std::uint8_t op)
    {
        const int used = read_vu30(value, m_code.data() + m_pc, m_code.size() - m_pc);
        m_pc += used;
        return used != 0 || refuse(op, "ends inside its operand");
    }
    /// An operand that indexes a table of limit entries; false (logged) outside it.
    bool index_operand(int* index, int limit, std::uint8_t op)
    {
        std::uint32_t value = 0;
        if (!operand(&value, op))
        {
            return false;
        }
        if (value >= static_cast<std::uint32_t>(limit))
        {
            return refuse(op, "names an entry outside its pool");
        }
        *index = static_cast<int>(value);
        return true;
    }
    /// The name of a multiname operand.
    bool name_operand(qu_stringi* name, std::uint8_t op)
    {
        int index = 0;
        if (!index_operand(&index, m_block.get_multiname_count(), op))
        {
            return false;
        }
        *name = m_block.get_multiname(index);
        return true;
    }
    bool byte_operand(std::int8_t* value, std::uint8_t op)
    {
        if (at_end())
        {
            return refuse(op, "ends inside its operand");
        }
        *value = static_cast<std::int8_t>(m_code[m_pc++]);
        return true;
    }

    void push(const as_value& value) { m_stack.push_back(value); }
    /// The top of the stack, removed; undefined when the stack is empty.
    as_value pop()
    {
        if (m_stack.size() == 0)
        {
            return as_value();
        }
        as_value top = m_stack.back();
        m_stack.pop_back();
        return top;
    }
    /// The top entry, an undefined one pushed first when the stack is empty.
    as_value& top()
    {
        if (m_stack.size() == 0)
        {
            m_stack.push_back(as_value());
        }
        return m_stack.back();
    }

    /// The first scope from the top that has name, or null; its member into found.
    const as_value* find_scope(const qu_stringi& name, as_value* found) const
    {
        for (int i = m_scope.size() - 1; i >= 0; --i)
        {
            if (m_scope[i].get_member(name, found))
            {
                return &m_scope[i];
            }
        }
        return nullptr;
    }

    void call_property(const qu_stringi& name, int argCount);
    void push_scope() { m_scope.push_back(pop()); }

    bool refuse(std::uint8_t op, const char* why) const
    {
        log_error("as_3_function: method %d: opcode 0x%02X at %d %s; the method ends\n",
                  m_method.get_method_index(), op, m_pc, why);
        return false;
    }

private:
    const abc_def& m_block;
    const as_3_function& m_method;
    const array<std::uint8_t>& m_code;
    array<as_value>& m_stack;
    array<as_value>& m_scope;
    int m_pc = 0;
};

/// The player's nesting and action budget held by one run: entered when the nesting allows,
/// each opcode spends one action, and the nesting is released when the run ends.
class as_3_limits
{
public:
    as_3_limits(player* owner, int methodIndex)
        : m_limits(owner != nullptr ? &owner->get_action_limits() : nullptr)
    {
        if (m_limits == nullptr)
        {
            return;
        }
        if (m_limits->m_depth >= player::action_limits::MAX_DEPTH)
        {
            log_error("as_3_function: calls nest deeper than %d; method %d is not run\n",
                      player::action_limits::MAX_DEPTH, methodIndex);
            m_limits = nullptr;
            return;
        }
        if (m_limits->m_depth == 0)
        {
            m_limits->m_actions_left = m_limits->m_budget;
        }
        ++m_limits->m_depth;
    }
    ~as_3_limits()
    {
        if (m_limits != nullptr)
        {
            --m_limits->m_depth;
        }
    }
    as_3_limits(const as_3_limits&) = delete;
    as_3_limits& operator=(const as_3_limits&) = delete;

    /// Whether the run may go on (a player, nesting allowed, a budget left).
    bool entered() const { return m_limits != nullptr; }
    /// Spends one action; false (logged once per outermost run) when the budget is gone.
    bool spend(int methodIndex, int pc)
    {
        if (m_limits->m_actions_left <= 0)
        {
            if (m_limits->m_actions_left == 0)
            {
                log_error(
                    "as_3_function: the script spent its budget of %lld actions; method %d "
                    "ends at %d\n",
                    static_cast<long long>(m_limits->m_budget), methodIndex, pc);
                m_limits->m_actions_left = -1;
            }
            return false;
        }
        --m_limits->m_actions_left;
        return true;
    }

private:
    player::action_limits* m_limits;
};

void as_3_run::call_property(const qu_stringi& name, int argCount)
{
    as_environment env(m_block.get_player());
    // Pushed from the top down, so the first argument (the deepest) ends on top.
    for (int i = 0; i < argCount; ++i)
    {
        env.push(pop());
    }
    const as_value object = pop();
    as_object* target = object.to_object();
    as_value function;
    if (target != nullptr && target->get_member(name, &function))
    {
        (void)call_method(function, &env, object, argCount, env.get_top_index(), name.c_str());
    }
}

}  // namespace

void as_3_function::execute(const as_value* locals, int localCount, array<as_value>* stack,
                            array<as_value>* scope, as_value* result)
{
    const smart_ptr<abc_def> block(m_abc.get());
    if (block.get() == nullptr)
    {
        return;
    }
    as_3_limits limits(block->get_player(), get_method_index());
    if (!limits.entered())
    {
        return;
    }
    as_3_run run(*block, *this, stack, scope);
    while (!run.at_end() && limits.spend(get_method_index(), run.get_pc()))
    {
        const std::uint8_t op = run.next_opcode();
        qu_stringi name;
        int index = 0;
        std::uint32_t count = 0;
        std::int8_t byte = 0;
        as_value found;
        switch (op)
        {
            case OP_PUSHBYTE:
                if (!run.byte_operand(&byte, op))
                {
                    return;
                }
                run.push(as_value(static_cast<int>(byte)));
                break;
            case OP_PUSHSTRING:
                if (!run.index_operand(&index, block->get_string_count(), op))
                {
                    return;
                }
                run.push(as_value(block->get_string(index)));
                break;
            case OP_PUSHINT:
                if (!run.index_operand(&index, block->get_int_count(), op))
                {
                    return;
                }
                run.push(as_value(block->get_int(index)));
                break;
            case OP_PUSHDOUBLE:
                if (!run.index_operand(&index, block->get_double_count(), op))
                {
                    return;
                }
                run.push(as_value(block->get_double(index)));
                break;
            case OP_PUSHSCOPE:
                run.push_scope();
                break;
            case OP_RETURNVOID:
                if (result != nullptr)
                {
                    result->set_undefined();
                }
                return;
            case OP_CONSTRUCTSUPER:
                if (!run.operand(&count, op))
                {
                    return;
                }
                // The receiver and the arguments; no super constructor runs.
                for (std::uint32_t i = 0; i <= count && stack->size() > 0; ++i)
                {
                    (void)run.pop();
                }
                break;
            case OP_CALLPROPVOID:
                if (!run.name_operand(&name, op) || !run.operand(&count, op))
                {
                    return;
                }
                // Missing arguments are undefined, but no body pushes more than its bytes.
                if (count > static_cast<std::uint32_t>(get_code().size()))
                {
                    (void)run.refuse(op, "takes more arguments than the code can push");
                    return;
                }
                run.call_property(name, static_cast<int>(count));
                break;
            case OP_FINDPROPSTRICT:
            case OP_FINDPROPERTY:
            {
                if (!run.name_operand(&name, op))
                {
                    return;
                }
                const as_value* holder = run.find_scope(name, &found);
                run.push(as_value(holder != nullptr ? holder->to_object() : nullptr));
                break;
            }
            case OP_GETLEX:
                if (!run.name_operand(&name, op))
                {
                    return;
                }
                if (run.find_scope(name, &found) == nullptr)
                {
                    found.set_undefined();
                }
                run.push(found);
                break;
            case OP_GETPROPERTY:
            {
                if (!run.name_operand(&name, op))
                {
                    return;
                }
                as_value& top = run.top();
                const smart_ptr<as_object> object(top.to_object());
                if (object.get() == nullptr)
                {
                    top.set_undefined();
                }
                else
                {
                    (void)object->get_member(name, &top);
                }
                break;
            }
            case OP_INITPROPERTY:
            {
                if (!run.name_operand(&name, op))
                {
                    return;
                }
                const as_value value = run.pop();
                const as_value object = run.pop();
                if (as_object* target = object.to_object())
                {
                    (void)target->set_member(name, value);
                }
                break;
            }
            default:
                if (op >= OP_GETLOCAL_0 && op <= OP_GETLOCAL_3)
                {
                    const int local = op - OP_GETLOCAL_0;
                    run.push(local < localCount ? locals[local] : as_value());
                    break;
                }
                log_msg("TODO opcode 0x%02X\n", op);
                return;
        }
    }
}

}  // namespace quire
