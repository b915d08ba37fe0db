#include "platform/TerminationSignals.h"

#include <unistd.h>

namespace platform
{

namespace
{

// A signal handler can only leave a note; the frame loop reads it.
volatile std::sig_atomic_t s_lastSignal = 0;
volatile std::sig_atomic_t s_graceSeconds = 0;

/// Ends the process by signalNumber's default action, from a handler.
void EndBy(int signalNumber)
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
    raise(signalNumber);
}

extern "C" void OnTerminationSignal(int signalNumber)
{
    if (s_lastSignal != 0)
    {
        // Asked twice: the program is not waited for.
        EndBy(signalNumber);
        return;
    }
    s_lastSignal = signalNumber;
    alarm(static_cast<unsigned>(s_graceSeconds));
}

extern "C" void OnGraceOver(int)
{
    // The note was not taken in time: something keeps the frame from ending.
    EndBy(s_lastSignal != 0 ? static_cast<int>(s_lastSignal) : SIGTERM);
}

}  // namespace

TerminationSignals::TerminationSignals(unsigned graceSeconds)
{
    s_lastSignal = 0;
    s_graceSeconds = static_cast<std::sig_atomic_t>(graceSeconds > 0 ? graceSeconds : 1);
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &m_oldInterrupt);
    sigaction(SIGTERM, &action, &m_oldTerminate);
    action.sa_handler = OnGraceOver;
    sigaction(SIGALRM, &action, &m_oldAlarm);
}

TerminationSignals::~TerminationSignals()
{
    alarm(0);
    sigaction(SIGINT, &m_oldInterrupt, nullptr);
    sigaction(SIGTERM, &m_oldTerminate, nullptr);
    sigaction(SIGALRM, &m_oldAlarm, nullptr);
}

bool TerminationSignals::requested() const
{
    return s_lastSignal != 0;
}

int TerminationSignals::lastSignal() const
{
    return s_lastSignal;
}

void TerminationSignals::acknowledge()
{
    alarm(0);
}

}  // namespace platform
