// Jumps and branches.
#include "action_ops_common.h"
#include "action_run.h"

namespace quire
{

bool run_control_action(action_run& run, std::uint8_t code)
{
    switch (code)
    {
        case 0x99:
            run_jump(run);
            return true;
        case 0x9D:
            run_branch(run);
            return true;
        default:
            return false;
    }
}

}  // namespace quire
