#include "Netlink/CNetMutex.h"

CNetMutex::CNetMutex()
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&m_mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

CNetMutex::~CNetMutex()
{
    pthread_mutex_destroy(&m_mutex);
}

void CNetMutex::Lock()
{
    pthread_mutex_lock(&m_mutex);
}

void CNetMutex::Unlock()
{
    pthread_mutex_unlock(&m_mutex);
}
