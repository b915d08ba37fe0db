#include "platform/TerminationSignals.h"

namespace platform
{

namespace
{

// A signal handler can only leave a note; the frame loop reads it.
volatile std::sig_atomic_t s_lastSignal = 0;

extern "C" void OnTerminationSignal(int signalNumber)
{
    s_lastSignal = signalNumber;
}

}  // namespace

TerminationSignals::TerminationSignals()
{
    s_lastSignal = 0;
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &m_oldInterrupt);
    sigaction(SIGTERM, &action, &m_oldTerminate);
}

TerminationSignals::~TerminationSignals()
{
    sigaction(SIGINT, &m_oldInterrupt, nullptr);
    sigaction(SIGTERM, &m_oldTerminate, nullptr);
}

bool TerminationSignals::requested() const
{
    return s_lastSignal != 0;
}

int TerminationSignals::lastSignal() const
{
    return s_lastSignal;
}

}  // namespace platform
