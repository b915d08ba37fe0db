#pragma once

#include "zell/Mutex.h"
#include "zell/ZellMemory.h"
#include "zell/ZellMusicPlayerBackend.h"

#include <atomic>
#include <pthread.h>

namespace zell
{

/// Where a playlists query puts its result: the playlist array slot, the lock guarding it and
/// the player whose library is asked.
struct ZellIpodControllerQueryData
{
    ZellPtr<ZellVector<ZellPlaylist>>* slot = nullptr;
    Mutex* lock = nullptr;
    ZellMusicPlayerBackend* player = nullptr;
};

/// The device library's playlists query on a thread of its own, at most one at a time in the
/// process. Started from the controller's command thread; the flags are read anywhere.
class ZelliPodAsyncQuery
{
public:
    ZelliPodAsyncQuery() = default;
    /// Stops a running query (Stop).
    ~ZelliPodAsyncQuery();
    ZelliPodAsyncQuery(const ZelliPodAsyncQuery&) = delete;
    ZelliPodAsyncQuery& operator=(const ZelliPodAsyncQuery&) = delete;

    /// Starts the query into target; false while a query runs or when no thread can start.
    [[nodiscard]] bool GetPlaylists(const ZellIpodControllerQueryData& target);
    /// Stops a running query through the drop flag, discarding its result, and joins its
    /// thread.
    void Stop();

    /// A query thread is running.
    static std::atomic<bool> m_isRunning;
    /// The running query's result, or the next one's when none runs, is discarded; the query
    /// also stops early on it.
    static std::atomic<bool> m_dropResult;

private:
    static void* _QueryPlaylists(void* query);
    /// Waits for a thread started earlier.
    void Join();

    ZellIpodControllerQueryData m_target;
    pthread_t m_thread{};
    bool m_joinable = false;
};

}  // namespace zell
