// Jumps and branches.
#include "action_run.h"
#include "quire/log.h"

namespace quire
{

namespace
{

int read_offset(const action_run& run)
{
    return run.m_data_length >= 2 ? static_cast<std::int16_t>(run.m_data[0] | (run.m_data[1] << 8))
                                  : 0;
}

}  // namespace

bool run_control_action(action_run& run, std::uint8_t code)
{
    switch (code)
    {
        case 0x99:
            run.m_next += read_offset(run);
            return true;
        case 0x9D:
        {
            const bool taken = run.top(0).to_bool();
            run.pop(1);
            if (taken)
            {
                run.m_next += read_offset(run);
                if (run.m_next > run.m_end)
                {
                    log_error("branch to offset %d -- this section only runs to %d\n", run.m_next,
                              run.m_end);
                    run.m_returned = true;
                }
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace quire
