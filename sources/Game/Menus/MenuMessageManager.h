#pragma once

#include <array>
#include <deque>
#include <string>

/// Kinds of queued menu messages.
struct StatusMsg
{
    /// The text shown, with its font markup.
    std::string m_text;
};
struct OnlineStatusMsg
{
};
struct TutorialMsg
{
};
struct DialogMsg
{
};
struct CharMenuTutorialMsg
{
};
struct AchievementMsg
{
};

/// N queues of messages of kind T waiting to be shown by the menus; one instance per kind,
/// Singleton<MenuMessageManager<T, N>>::s_inst. Main thread.
template <class T, int N>
class MenuMessageManager
{
public:
    /// Appends message to queue (ignored out of range).
    void Enqueue(int queue, const T& message)
    {
        if (queue >= 0 && queue < N)
        {
            m_queues[queue].push_back(message);
        }
    }
    /// Empties queue (ignored out of range).
    void FlushEnqueuedMessages(int queue)
    {
        if (queue >= 0 && queue < N)
        {
            m_queues[queue].clear();
        }
    }
    /// Messages waiting in queue; 0 out of range.
    int GetCount(int queue) const
    {
        return queue >= 0 && queue < N ? static_cast<int>(m_queues[queue].size()) : 0;
    }

    /// The message at index of queue (0 the oldest); null out of range. Owned by the queue.
    const T* GetMessage(int queue, int index) const
    {
        return queue >= 0 && queue < N && index >= 0 && index < GetCount(queue)
                   ? &m_queues[queue][static_cast<std::size_t>(index)]
                   : nullptr;
    }

private:
    std::array<std::deque<T>, N> m_queues;
};
