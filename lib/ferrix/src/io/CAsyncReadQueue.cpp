#include "io/CAsyncReadQueue.h"

#include "io/CReadFile.h"
#include "io/FileNameScrambler.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace ferrix::io
{

CAsyncReadQueue::~CAsyncReadQueue()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_requestReady.notify_all();
    if (m_started)
    {
        pthread_join(m_thread, nullptr);
    }
}

bool CAsyncReadQueue::submit(CReadFile* file, void* buffer, core::u32 count, long offset,
                             AsyncReadCallback callback, void* userData)
{
    if (!m_started)
    {
        if (pthread_create(&m_thread, nullptr, &CAsyncReadQueue::workerMain, this) != 0)
        {
            return false;
        }
        m_started = true;
    }
    const SRequest request{
        file, fileno(file->m_file->getStream()), buffer, count, offset, callback, userData, 0, 0};
    file->grab();
    ++file->m_asyncReadsOutstanding;
    file->m_asyncReadPending = true;
    ++m_outstanding;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(request);
    }
    m_requestReady.notify_one();
    return true;
}

core::u32 CAsyncReadQueue::dispatch(bool waitForAll)
{
    core::u32 ran = 0;
    for (;;)
    {
        SRequest done;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_completed.empty())
            {
                if (!waitForAll || m_outstanding == 0)
                {
                    break;
                }
                m_completionReady.wait(lock, [this] { return !m_completed.empty(); });
            }
            done = m_completed.front();
            m_completed.pop_front();
        }
        --m_outstanding;
        CReadFile* file = done.file;
        if (--file->m_asyncReadsOutstanding == 0)
        {
            file->m_asyncReadPending = false;
        }
        if (file->m_scrambled && done.result > 0)
        {
            scrambler::unscrambleFirstBytes(static_cast<core::u8*>(done.buffer), done.offset,
                                            done.result);
        }
        if (done.callback != nullptr)
        {
            done.callback(done.result, done.error, file, done.userData);
        }
        file->drop();
        ++ran;
    }
    return ran;
}

void* CAsyncReadQueue::workerMain(void* self)
{
    static_cast<CAsyncReadQueue*>(self)->runWorker();
    return nullptr;
}

void CAsyncReadQueue::runWorker()
{
    for (;;)
    {
        SRequest request;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_requestReady.wait(lock, [this] { return m_stopping || !m_requests.empty(); });
            if (m_stopping)
            {
                return;
            }
            request = m_requests.front();
            m_requests.pop_front();
        }
        perform(request);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_completed.push_back(request);
        }
        m_completionReady.notify_all();
    }
}

void CAsyncReadQueue::perform(SRequest& request)
{
    // pread leaves the stream's own position alone, so synchronous reads are not disturbed.
    core::u32 total = 0;
    auto* out = static_cast<char*>(request.buffer);
    while (total < request.count)
    {
        const ssize_t got = pread(request.descriptor, out + total, request.count - total,
                                  static_cast<off_t>(request.offset) + static_cast<off_t>(total));
        if (got < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            request.result = -1;
            request.error = errno;
            return;
        }
        if (got == 0)
        {
            break;
        }
        total += static_cast<core::u32>(got);
    }
    request.result = static_cast<core::s32>(total);
    request.error = 0;
}

}  // namespace ferrix::io
