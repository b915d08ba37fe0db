#pragma once

#include "ferrix/core/SAllocator.h"
#include "ferrix/io/IReadFile.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <pthread.h>

namespace ferrix::io
{

class CReadFile;

/// Runs asynchronous disk reads one at a time, in request order, on one worker thread, and
/// hands their completions back to the main thread, which runs the callbacks in dispatch().
class CAsyncReadQueue
{
public:
    CAsyncReadQueue() = default;
    /// Stops the worker; reads still queued are abandoned without callback.
    ~CAsyncReadQueue();
    CAsyncReadQueue(const CAsyncReadQueue&) = delete;
    CAsyncReadQueue& operator=(const CAsyncReadQueue&) = delete;

    /// Queues a read of count bytes at offset of file's stream (file is grabbed until its
    /// callback has run). False, with nothing queued, when the worker cannot be started.
    [[nodiscard]] bool submit(CReadFile* file, void* buffer, core::u32 count, long offset,
                              AsyncReadCallback callback, void* userData);
    /// Main thread: runs the callbacks of finished reads in request order; see dispatchAsyncReads.
    core::u32 dispatch(bool waitForAll);

private:
    struct SRequest
    {
        CReadFile* file;
        int descriptor;
        void* buffer;
        core::u32 count;
        long offset;
        AsyncReadCallback callback;
        void* userData;
        core::s32 result;
        core::s32 error;
    };

    static void* workerMain(void* self);
    void runWorker();
    static void perform(SRequest& request);

    std::mutex m_mutex;
    std::condition_variable m_requestReady;
    std::condition_variable m_completionReady;
    std::deque<SRequest, core::SAllocator<SRequest>> m_requests;
    std::deque<SRequest, core::SAllocator<SRequest>> m_completed;
    pthread_t m_thread{};
    bool m_started = false;
    bool m_stopping = false;
    /// Requests submitted whose callbacks have not run yet; main thread only.
    core::u32 m_outstanding = 0;
};

}  // namespace ferrix::io
