#pragma once

#include <csignal>

namespace platform
{

/// Catches SIGINT and SIGTERM while it lives, so the program can end through its normal
/// termination path at the next frame instead of dying mid-frame. One at a time per process;
/// the previous handlers come back on destruction.
class TerminationSignals
{
public:
    TerminationSignals();
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    /// True once either signal has arrived since construction.
    [[nodiscard]] bool requested() const;
    /// The last signal number that arrived, 0 none.
    [[nodiscard]] int lastSignal() const;

private:
    struct sigaction m_oldInterrupt = {};
    struct sigaction m_oldTerminate = {};
};

}  // namespace platform
