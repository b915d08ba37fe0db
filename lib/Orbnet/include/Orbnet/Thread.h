#pragma once

#include <atomic>
#include <pthread.h>

/// The client's minimal thread: Start runs Kernel in a loop on a thread of its own until Stop
/// sets the atomic stop flag and joins it. Start and Stop from one owning thread only.
class Thread
{
public:
    Thread() = default;
    /// Stops and joins a thread still running (without Finish): Kernel never outlives the object.
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    /// Prepare, then the thread; 0, or -1 when Prepare refuses or the thread cannot be made.
    [[nodiscard]] int Start();
    /// Sets the stop flag, joins the thread and calls Finish; 0, or -1 when the join fails.
    /// Returns 0 at once when the thread is not running (never started or already stopped).
    int Stop();
    /// Whether a started thread has not been joined yet.
    [[nodiscard]] bool IsCurrectThreadRunning() const { return m_started; }

protected:
    /// Readies the work before the thread starts; negative refuses the start.
    [[nodiscard]] virtual int Prepare() = 0;
    /// One step of the work, on the thread.
    virtual void Kernel() = 0;
    /// After the thread has been joined, on the owner's thread.
    virtual void Finish() = 0;

private:
    static void* Run(void* self);
    /// Sets the stop flag and joins; false when the join fails.
    bool Join();

    pthread_t m_thread = {};
    bool m_started = false;
    std::atomic<bool> m_stop{true};
};
