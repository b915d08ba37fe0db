#pragma once

#include <csignal>

namespace platform
{

/// Catches SIGINT and SIGTERM while it lives, so the program can end through its normal
/// termination path at the next frame instead of dying mid-frame. A program busy past the grace
/// period (a load, a parse or a script that runs on) without taking note of the signal, or a
/// second signal, ends it by the signal's default action. One at a time per process; the
/// previous handlers come back on destruction. Uses SIGALRM while it lives.
class TerminationSignals
{
public:
    /// How long the program has, from the first signal, to take note of it (one second at
    /// least).
    static constexpr unsigned DEFAULT_GRACE_SECONDS = 5;

    explicit TerminationSignals(unsigned graceSeconds = DEFAULT_GRACE_SECONDS);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    /// True once either signal has arrived since construction.
    [[nodiscard]] bool requested() const;
    /// The last signal number that arrived, 0 none.
    [[nodiscard]] int lastSignal() const;
    /// The program has taken note of the signal and begun ending normally: the grace period
    /// stops (a second signal still ends it at once).
    void acknowledge();

private:
    struct sigaction m_oldInterrupt = {};
    struct sigaction m_oldTerminate = {};
    struct sigaction m_oldAlarm = {};
};

}  // namespace platform
