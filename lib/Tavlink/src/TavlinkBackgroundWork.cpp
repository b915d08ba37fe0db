#include "Tavlink/TavlinkBackgroundWork.h"

#include "Tavlink/TavlinkMainThreadQueue.h"

TavlinkBackgroundWork::~TavlinkBackgroundWork()
{
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_stopping = true;
        m_jobs.clear();
    }
    m_changed.notify_all();
    if (m_worker.joinable())
    {
        m_worker.join();
    }
}

void TavlinkBackgroundWork::Run(std::function<bool()> work, std::function<void(bool)> done)
{
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_jobs.push_back({std::move(work), std::move(done)});
    }
    // The thread starts with the first job: a portal that never sends has none.
    if (!m_worker.joinable())
    {
        m_worker = std::thread([this] { Loop(); });
    }
    m_changed.notify_all();
}

void TavlinkBackgroundWork::WaitIdle()
{
    std::unique_lock<std::mutex> guard(m_lock);
    m_changed.wait(guard, [this] { return m_jobs.empty() && !m_busy; });
}

void TavlinkBackgroundWork::Loop()
{
    std::unique_lock<std::mutex> guard(m_lock);
    while (true)
    {
        m_changed.wait(guard, [this] { return m_stopping || !m_jobs.empty(); });
        if (m_stopping)
        {
            return;
        }
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_busy = true;
        guard.unlock();
        const bool result = job.work();
        if (job.done)
        {
            m_mainThread.Post([done = std::move(job.done), result] { done(result); });
        }
        guard.lock();
        m_busy = false;
        m_changed.notify_all();
    }
}
