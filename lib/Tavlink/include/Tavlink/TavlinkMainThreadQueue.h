#pragma once

#include <functional>
#include <mutex>
#include <vector>

/// Work handed to the main thread: any thread posts, the frame loop runs what is waiting once a
/// frame (also while the game's own update is suspended for the portal).
class TavlinkMainThreadQueue
{
public:
    /// Queues task to run on the main thread. Any thread.
    void Post(std::function<void()> task);
    /// Runs the tasks queued so far, in order (tasks they post wait for the next call); the
    /// number run. Main thread only.
    int RunPending();

private:
    std::mutex m_lock;
    std::vector<std::function<void()>> m_tasks;
};
