// Waiters poll with a 1 ms sleep instead of waiting on a condition: the guard is only held for
// the counter update, and the tables this lock protects are held briefly.
#include "zell/AccessController.h"

#include <unistd.h>

namespace zell
{
namespace
{

constexpr useconds_t POLL_SLEEP_US = 1000;

}  // namespace

void AccessController::GetReadAccess()
{
    for (;;)
    {
        {
            MutexLock lock(m_guard);
            if (m_writerCount == 0)
            {
                ++m_readerCount;
                return;
            }
        }
        usleep(POLL_SLEEP_US);
    }
}

void AccessController::ReleaseReadAccess()
{
    MutexLock lock(m_guard);
    --m_readerCount;
}

void AccessController::GetWriteAccess()
{
    for (;;)
    {
        {
            MutexLock lock(m_guard);
            if (m_writerCount == 0 && m_readerCount == 0)
            {
                m_writerCount = 1;
                return;
            }
        }
        usleep(POLL_SLEEP_US);
    }
}

void AccessController::ReleaseWriteAccess()
{
    MutexLock lock(m_guard);
    --m_writerCount;
}

}  // namespace zell
