#pragma once

#include "zell/Mutex.h"

namespace zell
{

/// A reader/writer lock that polls with 1 ms sleeps. Readers enter whenever no writer holds it
/// (no writer preference); write access is not re-entrant. Any thread.
class AccessController
{
public:
    void GetReadAccess();
    void ReleaseReadAccess();
    void GetWriteAccess();
    void ReleaseWriteAccess();

private:
    int m_readerCount = 0;
    int m_writerCount = 0;
    Mutex m_guard;
};

/// Holds read access of a controller for one scope.
class ReadAccess
{
public:
    explicit ReadAccess(AccessController& controller) : m_controller(controller)
    {
        m_controller.GetReadAccess();
    }
    ~ReadAccess() { m_controller.ReleaseReadAccess(); }
    ReadAccess(const ReadAccess&) = delete;
    ReadAccess& operator=(const ReadAccess&) = delete;

private:
    AccessController& m_controller;
};

/// Holds write access of a controller for one scope.
class WriteAccess
{
public:
    explicit WriteAccess(AccessController& controller) : m_controller(controller)
    {
        m_controller.GetWriteAccess();
    }
    ~WriteAccess() { m_controller.ReleaseWriteAccess(); }
    WriteAccess(const WriteAccess&) = delete;
    WriteAccess& operator=(const WriteAccess&) = delete;

private:
    AccessController& m_controller;
};

}  // namespace zell
