#pragma once

// The message records the game hands to the HUD movie and the queues that carry them. A
// producer appends a record to the queue of its kind; when that queue was empty the game calls
// the kind's ActionScript function on its clip of the HUD movie, which reads the front record
// through a native command and removes it through another, which announces the next one.

#include "Game/Menus/CachedCharacter.h"
#include "Utils/Assert.h"
#include "Utils/Singleton.h"

#include "quire/as_value.h"

#include <array>
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

// ---- Records ----

/// One status line of the HUD (a level-up notice, an item picked up).
struct StatusMsg
{
    std::string text;
};

/// One status line about the online game.
struct OnlineStatusMsg
{
    std::string text;
};

/// A tutorial text by string id, shown for duration (handed to the movie unchanged).
struct TutorialMsg
{
    int messageId = -1;
    int duration = 0;
};

/// One dialog line or quest message: title and message with "$player" replaced, a style of the
/// design group "DialogStyles" (-1 none) and the speaking actor's display name (empty none).
struct DialogMsg
{
    DialogMsg() = default;
    /// Title and message texts; actorId is a row of Arrays::DialogActors, negative for none.
    DialogMsg(const std::string& title, const std::string& message, int style, int actorId);
    /// Title and message by string id (a string id without text gives an empty text).
    DialogMsg(int titleId, int messageId, int style, int actorId);
    /// The actor's display name from the actor table; a negative id leaves the name, an id past
    /// the table clears it (logged).
    void SetActorName(int actorId);

    std::string title;
    std::string message;
    int style = -1;
    std::string actorName;
};

/// A character-menu tutorial text with the frame and menu it belongs to.
struct CharMenuTutorialMsg
{
    CharMenuTutorialMsg() = default;
    CharMenuTutorialMsg(int id, const std::string& frameName, const std::string& menuName)
        : messageId(id), frame(frameName), menu(menuName)
    {
    }
    int messageId = -1;
    std::string frame;
    std::string menu;
};

/// An achievement pop-up.
struct AchievementMsg
{
    AchievementMsg() = default;
    AchievementMsg(const std::string& nameText, const std::string& descText, int trophy,
                   int gradeValue, int labelValue)
        : name(nameText), desc(descText), trophyType(trophy), grade(gradeValue), label(labelValue)
    {
    }
    std::string name;
    std::string desc;
    int trophyType = 0;
    int grade = 0;
    int label = 0;
};

/// text with its first "$player" replaced by the local player's name (through the string
/// manager's "^$" format); unchanged without a local character or string manager. A character
/// that has no name yet gives an empty name.
std::string ParsePlayerName(const std::string& text);

/// Appends the steps of dialog dialogId of Arrays::Dialogs to list, in table order; false (and
/// nothing appended) for an id outside the table or a dialog without steps.
[[nodiscard]] bool GetDialogMsgListById(int dialogId, std::vector<DialogMsg>& list);

// ---- Queues ----

/// Where a record kind's queue calls the HUD movie: the clip path, the function announcing the
/// front record and the one called after a removal (null: none). A null path: no calls.
template <class T>
struct MenuMessageTarget;

template <>
struct MenuMessageTarget<StatusMsg>
{
    static constexpr const char* s_NodeName = "_root";
    static constexpr const char* s_StartFuncName = "onStatusMessage";
    static constexpr const char* s_SkipFuncName = nullptr;
};
template <>
struct MenuMessageTarget<OnlineStatusMsg>
{
    static constexpr const char* s_NodeName = "_root";
    static constexpr const char* s_StartFuncName = "onOnlineStatusMessage";
    static constexpr const char* s_SkipFuncName = nullptr;
};
template <>
struct MenuMessageTarget<TutorialMsg>
{
    static constexpr const char* s_NodeName = "_root.tutorials_dialog";
    static constexpr const char* s_StartFuncName = "onTutorialMessage";
    static constexpr const char* s_SkipFuncName = "skipTutorialMessage";
};
template <>
struct MenuMessageTarget<DialogMsg>
{
    static constexpr const char* s_NodeName = "_root";
    static constexpr const char* s_StartFuncName = "StartDialog";
    static constexpr const char* s_SkipFuncName = nullptr;
};
template <>
struct MenuMessageTarget<CharMenuTutorialMsg>
{
    static constexpr const char* s_NodeName = nullptr;
    static constexpr const char* s_StartFuncName = nullptr;
    static constexpr const char* s_SkipFuncName = nullptr;
};
template <>
struct MenuMessageTarget<AchievementMsg>
{
    static constexpr const char* s_NodeName = "_root";
    static constexpr const char* s_StartFuncName = "onAchievementMessage";
    static constexpr const char* s_SkipFuncName = nullptr;
};

/// Logs, once per filling, that a queue refused a record at its cap.
void ReportMessageQueueFull(const char* function, std::size_t cap);

/// N first-in first-out queues of records of kind T; one static instance per kind,
/// Singleton<MenuMessageManager<T, N>>::s_inst, and every caller uses queue 0. A queue holds
/// at most MAX_QUEUED records: more are refused with one log line until it empties. Main thread.
template <class T, int N>
class MenuMessageManager
{
public:
    static constexpr std::size_t MAX_QUEUED = 256;

    MenuMessageManager() = default;
    virtual ~MenuMessageManager() = default;

    /// Appends a copy of message; with start, announces it to the movie when the queue was empty.
    void EnqueueMessage(const T& message, int numQueue, bool start)
    {
        ASSERT(numQueue == 0);
        if (!InRange(numQueue) || !Append(message, numQueue))
        {
            return;
        }
        if (start && m_queues[numQueue].size() == 1)
        {
            ASSERT(numQueue == 0);
            CallMovie(MenuMessageTarget<T>::s_StartFuncName, numQueue);
        }
    }
    /// Appends copies of list in order (queue 0 only) and announces them once when the queue was
    /// empty before.
    void EnqueueMessageList(const std::vector<T>& list, int numQueue)
    {
        ASSERT(numQueue == 0);
        if (numQueue != 0)
        {
            return;
        }
        const bool wasEmpty = m_queues[0].empty();
        for (const T& message : list)
        {
            (void)Append(message, 0);
        }
        if (wasEmpty && !m_queues[0].empty())
        {
            CallMovie(MenuMessageTarget<T>::s_StartFuncName, 0);
        }
    }
    /// Copies the front record into message without removing it; false (message untouched)
    /// for an empty queue or an index out of range.
    bool GetNextEnqueuedMessage(T& message, int numQueue) const
    {
        ASSERT(numQueue == 0);
        if (!InRange(numQueue) || m_queues[numQueue].empty())
        {
            return false;
        }
        message = m_queues[numQueue].front();
        return true;
    }
    /// Removes the front record, makes the skip call and, with startNext and records left,
    /// announces the next; nothing on an empty queue.
    void SkipEnqueuedMessage(int numQueue, bool startNext)
    {
        if (!InRange(numQueue) || m_queues[numQueue].empty())
        {
            return;
        }
        m_queues[numQueue].pop_front();
        CallMovie(MenuMessageTarget<T>::s_SkipFuncName, numQueue);
        if (startNext && !m_queues[numQueue].empty())
        {
            CallMovie(MenuMessageTarget<T>::s_StartFuncName, numQueue);
        }
    }
    /// Removes every record without telling the movie.
    void FlushEnqueuedMessages(int numQueue)
    {
        ASSERT(numQueue == 0);
        if (InRange(numQueue))
        {
            m_queues[numQueue].clear();
            m_fullReported[numQueue] = false;
        }
    }
    /// True when the queue holds no record (and for an index out of range).
    bool IsEmpty(int numQueue) const { return GetCount(numQueue) == 0; }
    /// Records waiting in queue; 0 out of range.
    int GetCount(int numQueue) const
    {
        return InRange(numQueue) ? static_cast<int>(m_queues[numQueue].size()) : 0;
    }
    /// The record at index of queue (0 the oldest), or null out of range. Owned by the queue.
    const T* GetMessage(int numQueue, int index) const
    {
        return index >= 0 && index < GetCount(numQueue)
                   ? &m_queues[numQueue][static_cast<std::size_t>(index)]
                   : nullptr;
    }
    /// Forgets the HUD clip found so far, so that the next call looks its path up again.
    static void ClearCachedNode() { s_NodeCachedChar.Clear(); }

private:
    static bool InRange(int numQueue) { return numQueue >= 0 && numQueue < N; }

    bool Append(const T& message, int numQueue)
    {
        std::deque<T>& queue = m_queues[numQueue];
        if (queue.size() >= MAX_QUEUED)
        {
            if (!m_fullReported[numQueue])
            {
                m_fullReported[numQueue] = true;
                ReportMessageQueueFull(MenuMessageTarget<T>::s_StartFuncName, MAX_QUEUED);
            }
            return false;
        }
        if (queue.empty())
        {
            m_fullReported[numQueue] = false;
        }
        queue.push_back(message);
        return true;
    }

    /// Calls function on the kind's HUD clip with the queue index; nothing without a function,
    /// a HUD movie or the clip.
    static void CallMovie(const char* function, int numQueue)
    {
        const quire::as_value argument(numQueue);
        (void)InvokeHudCallback(s_NodeCachedChar, MenuMessageTarget<T>::s_NodeName, function,
                                &argument, 1);
    }

    std::array<std::deque<T>, N> m_queues;
    std::array<bool, N> m_fullReported{};
    inline static CachedCharacter s_NodeCachedChar;
};
