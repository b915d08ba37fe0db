#pragma once

#include <csignal>

namespace platform
{

/// Notes SIGCONT while it lives: a process stopped (SIGSTOP, the shell's Ctrl-Z) and continued
/// comes back to the foreground, as a window does when it regains focus. The default action
/// (continuing) is kept. One at a time per process; the previous handler comes back on
/// destruction.
class ContinueSignal
{
public:
    ContinueSignal();
    ~ContinueSignal();
    ContinueSignal(const ContinueSignal&) = delete;
    ContinueSignal& operator=(const ContinueSignal&) = delete;

    /// True once after the process was continued (however often since the last call).
    [[nodiscard]] bool takeContinued();

private:
    struct sigaction m_oldContinue = {};
};

}  // namespace platform
