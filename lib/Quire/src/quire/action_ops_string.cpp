// Actions on strings, type names, random numbers and the clock.
#include "action_run.h"
#include "quire/player.h"
#include "quire/qu_random.h"
#include "quire/qu_timer.h"

namespace quire
{

namespace
{

void string_extract(action_run& run)
{
    as_value& source = run.top(2);
    const int start = to_int32(run.top(1).to_number()) - 1;
    const int count = to_int32(run.top(0).to_number());
    const qu_string& text = source.to_tu_string();
    const int length = text.length();
    const int from = start < 0 ? 0 : (start > length ? length : start);
    const int available = length - from;
    const int taken = count < 0 ? 0 : (count < available ? count : available);
    const qu_string part(text.c_str() + from, taken);
    source.set_tu_string(part);
    run.pop(2);
}

}  // namespace

bool run_string_action(action_run& run, std::uint8_t code)
{
    switch (code)
    {
        case 0x13:
        {
            as_value& a = run.top(1);
            a.set_bool(compare_action_text(a, run.top(0)) == 0);
            run.pop(1);
            return true;
        }
        case 0x29:
        case 0x68:
        {
            as_value& a = run.top(1);
            const int order = compare_action_text(a, run.top(0));
            a.set_bool(code == 0x29 ? order < 0 : order > 0);
            run.pop(1);
            return true;
        }
        case 0x14:
        {
            as_value& a = run.top(0);
            a.set_double(a.to_tu_string().utf8_length());
            return true;
        }
        case 0x15:
            string_extract(run);
            return true;
        case 0x21:
        {
            as_value& a = run.top(1);
            qu_string joined = a.to_tu_string();
            (void)append_script_text(joined, run.top(0).to_tu_string());
            a.set_tu_string(joined);
            run.pop(1);
            return true;
        }
        case 0x32:
        {
            as_value& a = run.top(0);
            qu_string buffer;
            const qu_string& text = a.to_string(&buffer);
            a.set_double(static_cast<signed char>(text.c_str()[0]));
            return true;
        }
        case 0x33:
        {
            as_value& a = run.top(0);
            const char letter[2] = {static_cast<char>(to_int32(a.to_number()) & 0xFF), 0};
            a.set_string(letter);
            return true;
        }
        case 0x44:
        {
            as_value& a = run.top(0);
            const qu_string name(a._typeof());
            a.set_tu_string(name);
            return true;
        }
        case 0x4B:
        {
            as_value& a = run.top(0);
            qu_string buffer;
            const qu_string text = a.to_string(&buffer);
            a.set_tu_string(text);
            return true;
        }
        case 0x30:
        {
            as_value& a = run.top(0);
            const int max = to_int32(a.to_number());
            const std::uint32_t range = max > 1 ? static_cast<std::uint32_t>(max) : 1u;
            a.set_double(qu_random::next_random() % range);
            return true;
        }
        case 0x34:
        {
            player* owner = run.m_env->get_player();
            const std::uint64_t now = qu_timer::get_ticks();
            const std::uint64_t started = owner != nullptr ? owner->get_start_ticks() : now;
            run.push(as_value(static_cast<double>(now - started)));
            return true;
        }
        default:
            return false;
    }
}

}  // namespace quire
