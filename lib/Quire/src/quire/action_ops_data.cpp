// Push, registers, the constant pool and with blocks.
#include "action_ops_common.h"
#include "action_run.h"
#include "quire/log.h"
#include "quire/permanent_string.h"

#include <cstring>
#include <utility>

namespace quire
{

namespace
{

constexpr int MAX_WITH_DEPTH = 8;

/// A string item at offset: pushes the interned string and rewrites a non-empty one to a
/// dictionary index (type 10), so the next run neither scans nor hashes it. The bytes used.
int push_string(action_run& run, int offset)
{
    int used = 0;
    const qu_string text = read_data_string(run, offset, &used);
    const qu_string* interned = s_static_strings.get(text);
    run.push(as_value(*interned));
    if (text.length() > 0 && used == text.length() + 1)
    {
        const int index = run.m_buffer.add_pushed(interned);
        if (index >= 0)
        {
            run.m_buffer.rewrite_pushed_item(
                static_cast<int>(run.m_data - run.m_buffer.data()) + offset - 1, index);
        }
    }
    return used;
}

void push_dictionary(action_run& run, int index)
{
    const qu_string* text = run.m_buffer.dict_lookup(index);
    if (text == nullptr)
    {
        run.push(as_value(0));
        return;
    }
    run.push(as_value(*text));
}

}  // namespace

void log_register_out_of_bounds(const char* format, int r)
{
    log_error(format, r);
}

void log_unknown_pushed_string(const action_run& run)
{
    // The push's data follows its code and length.
    log_error("quire: push of an unknown string at %d\n",
              static_cast<int>(run.m_data - run.m_buffer.data()) - 3);
}

int push_other_item(action_run& run, int offset)
{
    const std::uint8_t* data = run.m_data;
    const int length = run.m_data_length;
    int i = offset;
    const std::uint8_t type = data[i++];
    const int left = length - i;
    switch (type)
    {
        case 0:
            i += push_string(run, i);
            break;
        case 1:
            if (left >= 4)
            {
                float number = 0.0f;
                std::memcpy(&number, data + i, 4);
                run.push(as_value(number));
            }
            i += 4;
            break;
        case 2:
            run.push(as_value(static_cast<as_object*>(nullptr)));
            break;
        case 3:
            run.push(as_value());
            break;
        case 5:
            if (left >= 1)
            {
                run.push(as_value(data[i] != 0));
            }
            i += 1;
            break;
        case 6:
            if (left >= 8)
            {
                std::uint8_t swapped[8];
                std::memcpy(swapped, data + i + 4, 4);
                std::memcpy(swapped + 4, data + i, 4);
                double number = 0.0;
                std::memcpy(&number, swapped, 8);
                run.push(as_value(number));
            }
            i += 8;
            break;
        case 8:
            if (left >= 1)
            {
                push_dictionary(run, data[i]);
            }
            i += 1;
            break;
        case 9:
            if (left >= 2)
            {
                push_dictionary(run, data[i] | (data[i + 1] << 8));
            }
            i += 2;
            break;
        default:
            break;
    }
    return i;
}

namespace
{

void with_block(action_run& run)
{
    const as_value value = std::move(run.top(0));
    run.pop(1);
    if (run.m_data_length < 2 || run.with_stack().size() >= MAX_WITH_DEPTH)
    {
        return;
    }
    const int size = run.m_data[0] | (run.m_data[1] << 8);
    run.push_with_block(
        with_stack_entry{smart_ptr<as_object>(value.to_object()), run.m_next + size});
}

}  // namespace

bool run_data_action(action_run& run, std::uint8_t code)
{
    switch (code)
    {
        case 0x96:
            run_push(run);
            return true;
        case 0x87:
            store_register(run);
            return true;
        case 0x88:
            run.m_buffer.process_decl_dict(run.m_pc, run.m_next);
            return true;
        case 0x94:
            with_block(run);
            return true;
        default:
            return false;
    }
}

}  // namespace quire
