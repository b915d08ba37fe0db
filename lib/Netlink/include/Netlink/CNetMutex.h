#pragma once

#include <pthread.h>

/// The library's recursive mutex: the owning thread may lock it again; each Lock needs its
/// Unlock. Any thread.
class CNetMutex
{
public:
    CNetMutex();
    ~CNetMutex();
    CNetMutex(const CNetMutex&) = delete;
    CNetMutex& operator=(const CNetMutex&) = delete;

    /// Blocks until the calling thread holds the mutex (again, when it already does).
    void Lock();
    /// Releases one Lock of the calling thread.
    void Unlock();

private:
    pthread_mutex_t m_mutex;
};

/// Holds a CNetMutex for the lifetime of the guard.
class CNetLock
{
public:
    explicit CNetLock(CNetMutex& mutex) : m_mutex(mutex) { m_mutex.Lock(); }
    ~CNetLock() { m_mutex.Unlock(); }
    CNetLock(const CNetLock&) = delete;
    CNetLock& operator=(const CNetLock&) = delete;

private:
    CNetMutex& m_mutex;
};

/// A lock object whose operations do nothing: the sample stores that use it are written on one
/// thread only.
class CReadWriteLock
{
public:
    void LockWrite() {}
    void UnlockWrite() {}
};
