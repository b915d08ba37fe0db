#include "Orbnet/Thread.h"

#include "Orbnet/OrbnetPort.h"

Thread::~Thread()
{
    (void)Join();
}

int Thread::Start()
{
    if (m_started || Prepare() < 0)
    {
        return -1;
    }
    m_stop.store(false);
    if (pthread_create(&m_thread, nullptr, &Thread::Run, this) != 0)
    {
        OB_DEBUG_OUT("[Thread] cannot create a thread \n");
        return -1;
    }
    m_started = true;
    return 0;
}

void* Thread::Run(void* self)
{
    auto* thread = static_cast<Thread*>(self);
    while (!thread->m_stop.load())
    {
        thread->Kernel();
    }
    return nullptr;
}

bool Thread::Join()
{
    m_stop.store(true);
    if (!m_started)
    {
        return true;
    }
    m_started = false;
    return pthread_join(m_thread, nullptr) == 0;
}

int Thread::Stop()
{
    if (m_stop.load())
    {
        return 0;
    }
    const bool joined = Join();
    Finish();
    return joined ? 0 : -1;
}
