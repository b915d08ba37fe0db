// Actions on the timeline and the display list of the current target.
#include "action_run.h"
#include "quire/log.h"
#include "quire/sprite_instance.h"

namespace quire
{

namespace
{

void goto_frame2(action_run& run)
{
    character* target = run.target_character();
    const as_value frame = run.top(0);
    run.pop(1);
    if (target == nullptr || run.m_data_length < 1)
    {
        return;
    }
    bool jumped = false;
    if (frame.is_string())
    {
        jumped = target->goto_labeled_frame(frame.to_tu_string().c_str());
        double number = 0.0;
        if (!jumped && string_to_number(frame.to_tu_string().c_str(), &number))
        {
            jumped = target->goto_frame(to_int32(number));
        }
    }
    else if (frame.is_number())
    {
        jumped = target->goto_frame(to_int32(frame.to_number()));
    }
    if (jumped || frame.is_string() || frame.is_number())
    {
        target->set_play_state(run.m_data[0] == 0 ? character::STOP : character::PLAY);
    }
}

void set_property(action_run& run)
{
    const as_value value = run.top(0);
    const int index = to_int32(run.top(1).to_number());
    auto* found = cast_to<character>(run.m_env->find_target(run.top(2)));
    if (found != nullptr)
    {
        (void)found->write_standard_member(index, value);
    }
    run.pop(3);
}

void start_drag(action_run& run)
{
    character::drag_state state;
    const as_value target = run.top(0);
    state.m_character = cast_to<character>(run.m_env->find_target(target));
    if (state.m_character == nullptr)
    {
        log_error("error: start_drag of invalid target '%s'.\n", target.to_string());
    }
    state.m_lock_centre = run.top(1).to_bool();
    state.m_bound = run.top(2).to_bool();
    run.pop(3);
    if (state.m_bound)
    {
        state.m_bound_x0 = static_cast<float>(run.top(3).to_number());
        state.m_bound_y0 = static_cast<float>(run.top(2).to_number());
        state.m_bound_x1 = static_cast<float>(run.top(1).to_number());
        state.m_bound_y1 = static_cast<float>(run.top(0).to_number());
        run.pop(4);
    }
    character* current = run.target_character();
    character* movie = current != nullptr ? current->get_root_movie() : nullptr;
    if (movie != nullptr && state.m_character != nullptr)
    {
        movie->set_drag_state(state);
    }
}

}  // namespace

bool run_timeline_action(action_run& run, std::uint8_t code)
{
    character* target = run.target_character();
    switch (code)
    {
        case 0x04:
        case 0x05:
            if (target != nullptr)
            {
                (void)target->goto_frame(target->get_current_frame() + (code == 0x04 ? 1 : -1));
            }
            return true;
        case 0x06:
        case 0x07:
            if (target != nullptr)
            {
                target->set_play_state(code == 0x06 ? character::PLAY : character::STOP);
            }
            return true;
        case 0x09:
            return true;
        case 0x81:
            if (target != nullptr && run.m_data_length >= 2)
            {
                (void)target->goto_frame(run.m_data[0] | (run.m_data[1] << 8));
            }
            return true;
        case 0x8C:
            if (target != nullptr)
            {
                int used = 0;
                (void)target->goto_labeled_frame(read_data_string(run, 0, &used).c_str());
            }
            return true;
        case 0x9F:
            goto_frame2(run);
            return true;
        case 0x8D:
            run.pop(1);
            return true;
        case 0x9E:
            if (target != nullptr)
            {
                target->call_frame_actions(run.top(0));
            }
            run.pop(1);
            return true;
        case 0x20:
            run.m_env->set_target(run.top(0), cast_to<character>(run.m_start_target.get()));
            run.pop(1);
            return true;
        case 0x8B:
        {
            int used = 0;
            run.m_env->set_target(as_value(read_data_string(run, 0, &used)),
                                  cast_to<character>(run.m_start_target.get()));
            return true;
        }
        case 0x22:
        {
            as_value& slot = run.top(1);
            const int index = to_int32(run.top(0).to_number());
            auto* found = cast_to<character>(run.m_env->find_target(slot));
            as_value value;
            if (found != nullptr)
            {
                (void)found->read_standard_member(index, &value);
            }
            slot = value;
            run.pop(1);
            return true;
        }
        case 0x23:
            set_property(run);
            return true;
        case 0x24:
        {
            const int depth = to_int32(run.top(0).to_number());
            qu_string buffer;
            const qu_string name = run.top(1).to_string(&buffer);
            const as_value source = run.top(2);
            auto* clip = cast_to<character>(source.to_object());
            if (clip == nullptr)
            {
                qu_string sourceBuffer;
                clip = cast_to<character>(
                    run.m_env->get_variable(source.to_string(&sourceBuffer), run.with_stack())
                        .to_object());
            }
            if (clip != nullptr)
            {
                (void)clip->clone_display_object(name, depth);
            }
            run.pop(3);
            return true;
        }
        case 0x25:
        {
            auto* found = cast_to<character>(run.m_env->find_target(run.top(0)));
            character* parent = found != nullptr ? found->get_parent() : nullptr;
            if (cast_to<sprite_instance>(parent) != nullptr)
            {
                parent->remove_display_object(found);
            }
            run.pop(1);
            return true;
        }
        case 0x27:
            start_drag(run);
            return true;
        case 0x28:
        {
            character* movie = target != nullptr ? target->get_root_movie() : nullptr;
            if (movie != nullptr)
            {
                movie->stop_drag();
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace quire
