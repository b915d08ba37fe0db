// The query thread is never cancelled: it may hold the target's lock or be inside the library.
// It is asked to stop through the drop flag, which the player's query watches, and joined.
#include "ZelliPodAsyncQuery.h"

#include <utility>

namespace zell
{

std::atomic<bool> ZelliPodAsyncQuery::m_isRunning{false};
std::atomic<bool> ZelliPodAsyncQuery::m_dropResult{false};

ZelliPodAsyncQuery::~ZelliPodAsyncQuery()
{
    Stop();
}

void ZelliPodAsyncQuery::Stop()
{
    if (m_joinable)
    {
        m_dropResult.store(true);
        Join();
    }
    // Nothing is left to drop, not even by a library change that came while no query ran: the
    // next controller's first query counts.
    m_dropResult.store(false);
}

void ZelliPodAsyncQuery::Join()
{
    if (m_joinable)
    {
        pthread_join(m_thread, nullptr);
        m_joinable = false;
    }
}

bool ZelliPodAsyncQuery::GetPlaylists(const ZellIpodControllerQueryData& target)
{
    bool idle = false;
    if (!m_isRunning.compare_exchange_strong(idle, true))
    {
        return false;
    }
    // The previous thread has cleared the running flag and is about to end.
    Join();
    m_target = target;
    if (pthread_create(&m_thread, nullptr, _QueryPlaylists, this) != 0)
    {
        m_isRunning.store(false);
        return false;
    }
    m_joinable = true;
    return true;
}

void* ZelliPodAsyncQuery::_QueryPlaylists(void* query)
{
    const ZellIpodControllerQueryData target = static_cast<ZelliPodAsyncQuery*>(query)->m_target;
    ZellPtr<ZellVector<ZellPlaylist>> found = ZellMakeOwned<ZellVector<ZellPlaylist>>();
    const bool answered = found != nullptr && target.player->QueryPlaylists(*found, m_dropResult);
    {
        MutexLock lock(*target.lock);
        if (answered && !m_dropResult.load())
        {
            *target.slot = std::move(found);
        }
    }
    // A result that is dropped goes here, outside the lock.
    found.reset();
    m_dropResult.store(false);
    m_isRunning.store(false);
    return nullptr;
}

}  // namespace zell
