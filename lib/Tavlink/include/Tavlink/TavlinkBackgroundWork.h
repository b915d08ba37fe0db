#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class TavlinkMainThreadQueue;

/// Runs the portal's slow work (requests, the mail program) on one thread of its own, one job
/// after the other, and hands each result to the main thread. The destructor lets the running
/// job finish, drops the waiting ones and joins. Main thread.
class TavlinkBackgroundWork
{
public:
    /// mainThread is not owned and must outlive this object.
    explicit TavlinkBackgroundWork(TavlinkMainThreadQueue& mainThread) : m_mainThread(mainThread) {}
    ~TavlinkBackgroundWork();
    TavlinkBackgroundWork(const TavlinkBackgroundWork&) = delete;
    TavlinkBackgroundWork& operator=(const TavlinkBackgroundWork&) = delete;

    /// Queues work; done (may be empty) gets its result through the main-thread queue.
    void Run(std::function<bool()> work, std::function<void(bool)> done);
    /// Blocks until every queued job has run (its result is posted). Tests.
    void WaitIdle();

private:
    struct Job
    {
        std::function<bool()> work;
        std::function<void(bool)> done;
    };
    void Loop();

    TavlinkMainThreadQueue& m_mainThread;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<Job> m_jobs;
    bool m_busy = false;
    bool m_stopping = false;
    std::thread m_worker;
};
