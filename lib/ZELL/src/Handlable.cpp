#include "zell/Handlable.h"

namespace zell
{

void Handlable::Retain()
{
    MutexLock lock(m_guard);
    ++m_referenceCount;
}

void Handlable::Release()
{
    MutexLock lock(m_guard);
    if (m_referenceCount > 0)
    {
        --m_referenceCount;
    }
}

int Handlable::GetReferenceCount()
{
    MutexLock lock(m_guard);
    return m_referenceCount;
}

}  // namespace zell
