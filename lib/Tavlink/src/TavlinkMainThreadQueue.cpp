#include "Tavlink/TavlinkMainThreadQueue.h"

#include <utility>

void TavlinkMainThreadQueue::Post(std::function<void()> task)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    m_tasks.push_back(std::move(task));
}

int TavlinkMainThreadQueue::RunPending()
{
    std::vector<std::function<void()>> tasks;
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        tasks.swap(m_tasks);
    }
    for (const std::function<void()>& task : tasks)
    {
        task();
    }
    return static_cast<int>(tasks.size());
}
