#pragma once

#include <pthread.h>

namespace zell
{

/// A plain, non-recursive mutex of the sound engine. Any thread; not copyable.
class Mutex
{
public:
    Mutex();
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    /// Blocks until the caller owns the mutex.
    void Lock();
    void Unlock();
    /// True when the mutex was free and is now the caller's; false at once when held elsewhere.
    [[nodiscard]] bool TryLock();

private:
    pthread_mutex_t m_mutex;
};

/// Holds a mutex for one scope.
class MutexLock
{
public:
    explicit MutexLock(Mutex& mutex) : m_mutex(mutex) { m_mutex.Lock(); }
    ~MutexLock() { m_mutex.Unlock(); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    Mutex& m_mutex;
};

}  // namespace zell
