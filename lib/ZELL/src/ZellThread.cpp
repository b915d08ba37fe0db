// Passes are paced by sleeping: a steady 33 ms between pass starts, a late period shortening the
// next sleep (down to 1 ms), the pass's own work time always subtracted.
#include "zell/ZellThread.h"

#include "zell/ZellTime.h"

#include <unistd.h>

namespace zell
{
namespace
{

constexpr int PERIOD_MS = 33;
constexpr int CATCH_UP_BOUND_MS = 66;
constexpr int MIN_SLEEP_MS = 1;

void* funcUpdate(void* thread)
{
    static_cast<ZellThread*>(thread)->_Update();
    return nullptr;
}

}  // namespace

ZellThread::ZellThread(Callback callback, void* first, void* second)
    : m_callback(callback), m_first(first), m_second(second)
{
    if (m_callback == nullptr)
    {
        m_running = false;
        return;
    }
    // A thread that fails to start is not reported: the callback is then simply never called.
    m_started = pthread_create(&m_thread, nullptr, funcUpdate, this) == 0;
}

ZellThread::~ZellThread()
{
    {
        MutexLock lock(m_guard);
        m_running = false;
    }
    if (m_started)
    {
        pthread_join(m_thread, nullptr);
    }
}

bool ZellThread::IsRunning()
{
    MutexLock lock(m_guard);
    return m_running;
}

int ZellThread::SleepAfterPassMs(double previousStart, double passStart, double passEnd)
{
    // Whole milliseconds in 64 bits: the first pass measures from 0.0, the clock's origin.
    long long budget =
        CATCH_UP_BOUND_MS - static_cast<long long>((passStart - previousStart) * 1000.0);
    if (budget > PERIOD_MS)
    {
        budget = PERIOD_MS;
    }
    const long long sleepMs = budget - static_cast<long long>((passEnd - passStart) * 1000.0);
    return sleepMs > 0 ? static_cast<int>(sleepMs) : MIN_SLEEP_MS;
}

void ZellThread::_Update()
{
    while (IsRunning())
    {
        const double start = _GetTime();
        m_callback(m_first, m_second);
        const double end = _GetTime();
        const double previous = m_previousStart;
        m_previousStart = start;
        usleep(static_cast<useconds_t>(SleepAfterPassMs(previous, start, end)) * 1000);
    }
}

}  // namespace zell
