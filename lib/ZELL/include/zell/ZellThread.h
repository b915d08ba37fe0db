#pragma once

#include "zell/Mutex.h"

#include <pthread.h>

namespace zell
{

/// A worker thread that calls its callback once every 33 ms until it is destroyed. A null
/// callback starts no thread. Construct and destroy on one thread; the callback runs on the
/// worker.
class ZellThread
{
public:
    using Callback = void (*)(void* first, void* second);

    ZellThread(Callback callback, void* first, void* second);
    /// Stops the loop and joins; waits for at most the current pass plus one sleep.
    ~ZellThread();
    ZellThread(const ZellThread&) = delete;
    ZellThread& operator=(const ZellThread&) = delete;

    /// The paced loop run by the worker; returns once the running flag is cleared.
    void _Update();

    /// Milliseconds to sleep after a pass that started at passStart and ended at passEnd (seconds)
    /// when the previous pass started at previousStart: the 33 ms period minus the work time,
    /// shortened by the overrun of a late previous period, and never below 1.
    static int SleepAfterPassMs(double previousStart, double passStart, double passEnd);

private:
    [[nodiscard]] bool IsRunning();

    Callback m_callback;
    void* m_first;
    void* m_second;
    Mutex m_guard;
    bool m_running = true;
    double m_previousStart = 0.0;
    pthread_t m_thread{};
    bool m_started = false;
};

}  // namespace zell
