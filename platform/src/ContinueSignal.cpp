#include "platform/ContinueSignal.h"

namespace platform
{

namespace
{

// A signal handler can only leave a note; the frame loop reads it.
volatile std::sig_atomic_t s_continued = 0;

extern "C" void OnContinueSignal(int)
{
    s_continued = 1;
}

}  // namespace

ContinueSignal::ContinueSignal()
{
    s_continued = 0;
    struct sigaction action = {};
    action.sa_handler = OnContinueSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGCONT, &action, &m_oldContinue);
}

ContinueSignal::~ContinueSignal()
{
    sigaction(SIGCONT, &m_oldContinue, nullptr);
}

bool ContinueSignal::takeContinued()
{
    if (s_continued == 0)
    {
        return false;
    }
    s_continued = 0;
    return true;
}

}  // namespace platform
