// Actions on numbers, truth values and comparisons.
#include "action_ops_common.h"
#include "action_run.h"
#include "quire/as_function.h"

#include <cmath>
#include <cstring>

namespace quire
{

namespace
{

/// a b → a op b as numbers, in a's slot.
template <class Op>
void binary_number(action_run& run, Op op)
{
    as_value& a = run.top(1);
    const double b = run.top(0).to_number();
    a.set_double(op(a.to_number(), b));
    run.pop(1);
}

/// a b → the truth of compare(a, b), in a's slot.
template <class Compare>
void binary_compare(action_run& run, Compare compare)
{
    as_value& a = run.top(1);
    const bool answer = compare(a, run.top(0));
    a.set_bool(answer);
    run.pop(1);
}

void bit_operation(action_run& run, std::uint8_t code)
{
    as_value& a = run.top(1);
    const int b = to_int32(run.top(0).to_number());
    switch (code)
    {
        case 0x60:
            a &= b;
            break;
        case 0x61:
            a |= b;
            break;
        case 0x62:
            a ^= b;
            break;
        case 0x63:
            a.shl(b);
            break;
        case 0x64:
            a.asr(b);
            break;
        default:
            a.lsr(b);
            break;
    }
    run.pop(1);
}

}  // namespace

bool run_arithmetic_action(action_run& run, std::uint8_t code)
{
    switch (code)
    {
        case 0x0A:
            binary_number(run, [](double a, double b) { return a + b; });
            return true;
        case 0x0B:
            binary_number(run, [](double a, double b) { return a - b; });
            return true;
        case 0x0C:
            binary_number(run, [](double a, double b) { return a * b; });
            return true;
        case 0x0D:
            binary_number(run, [](double a, double b) { return a / b; });
            return true;
        case 0x0E:
        case 0x49:
        case 0x66:
            binary_compare(run, [](const as_value& a, const as_value& b) { return a == b; });
            return true;
        case 0x0F:
            binary_compare(run, [](const as_value& a, const as_value& b)
                           { return a.to_number() < b.to_number(); });
            return true;
        case 0x10:
            binary_compare(run, [](const as_value& a, const as_value& b)
                           { return a.to_bool() && b.to_bool(); });
            return true;
        case 0x11:
            binary_compare(run, [](const as_value& a, const as_value& b)
                           { return a.to_bool() || b.to_bool(); });
            return true;
        case 0x12:
            run_not(run);
            return true;
        case 0x18:
        {
            as_value& a = run.top(0);
            a.set_double(to_int32(std::floor(a.to_number())));
            return true;
        }
        case 0x3F:
        {
            as_value& x = run.top(1);
            const double y = run.top(0).to_number();
            if (y == 0.0)
            {
                x.set_undefined();
            }
            else
            {
                x.set_double(std::fmod(x.to_number(), y));
            }
            run.pop(1);
            return true;
        }
        case 0x47:
        {
            as_value& a = run.top(1);
            const as_value& b = run.top(0);
            if (a.is_string() || b.is_string())
            {
                qu_string left;
                qu_string right;
                qu_string joined = a.to_string(&left);
                (void)append_script_text(joined, b.to_string(&right));
                a.set_tu_string(joined);
            }
            else
            {
                a.set_double(a.to_number() + b.to_number());
            }
            run.pop(1);
            return true;
        }
        case 0x48:
        case 0x67:
            run_order(run, code == 0x48);
            return true;
        case 0x4A:
        {
            as_value& a = run.top(0);
            a.set_double(a.to_number());
            return true;
        }
        case 0x50:
        case 0x51:
            run_step(run, code == 0x50 ? 1.0 : -1.0);
            return true;
        case 0x54:
        {
            as_value& object = run.top(1);
            const as_function* ctor = run.top(0).to_function();
            object.set_bool(ctor != nullptr && object.is_instance_of(ctor));
            run.pop(1);
            return true;
        }
        case 0x2B:
        {
            as_value& ctor = run.top(1);
            const as_value object = run.top(0);
            const as_function* function = ctor.to_function();
            const bool matches = object.to_object() != nullptr && function != nullptr &&
                                 object.is_instance_of(function);
            ctor.set_as_object(matches ? object.to_object() : nullptr);
            run.pop(1);
            return true;
        }
        case 0x60:
        case 0x61:
        case 0x62:
        case 0x63:
        case 0x64:
        case 0x65:
            bit_operation(run, code);
            return true;
        default:
            return false;
    }
}

int compare_action_text(const as_value& a, const as_value& b)
{
    return std::strcmp(a.to_tu_string().c_str(), b.to_tu_string().c_str());
}

}  // namespace quire
