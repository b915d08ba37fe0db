#pragma once

#include "Core/Application/Application.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Multiplayer/OnlineGameState.h"
#include "Game/States/GSLevel.h"
#include "support/HostChecks.h"

#include "Netlink/CMatching.h"
#include "Netlink/CNetPlayerManager.h"
#include "Netlink/COnline.h"
#include "quire/as_value.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

/// The menus a session device has: they record what the session calls on the main menus movie
/// as "clip function".
class LobbyMenus : public MenuManager
{
public:
    void InvokeMenusClipCallback(const char* path, const char* function, const quire::as_value*,
                                 int) override
    {
        m_calls.push_back(std::string(path != nullptr ? path : "_root") + " " + function);
    }
    [[nodiscard]] int Count(const std::string& call) const
    {
        int count = 0;
        for (const std::string& made : m_calls)
        {
            count += made == call ? 1 : 0;
        }
        return count;
    }
    [[nodiscard]] bool Called(const std::string& call) const { return Count(call) > 0; }
    std::vector<std::string> m_calls;
};

/// One device of a multiplayer session in a process of its own: the application's frame around
/// the state machine, driven the way the menus' natives drive it.
class SessionDevice
{
public:
    static constexpr int FRAME_MS = 5;
    static constexpr int TIMEOUT_MS = 30000;

    explicit SessionDevice(int connectionType)
    {
        static char levelA[] = "Catacombs";
        static char levelB[] = "Forest";
        static char* levels[] = {levelA, levelB};
        Arrays::LevelList::m_memberNames = levels;
        Arrays::LevelList::size = 2;
        m_state = OnlineGameState::GetInstance();
        m_state->Init(connectionType);
    }

    void Frame()
    {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        COnline* online = GetOnline();
        if (online->m_isOnlineGame)
        {
            online->ReceivePackets();
            COnlineImpl::Update(static_cast<float>(FRAME_MS));
        }
        const Clock::time_point session = Clock::now();
        m_state->Update();
        const Clock::time_point sessionEnd = Clock::now();
        if (online->m_isOnlineGame)
        {
            online->SendPackets();
        }
        m_sessionMicros += std::chrono::duration<double, std::micro>(sessionEnd - session).count();
        m_frameMicros += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        ++m_frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(FRAME_MS));
    }
    bool RunUntil(const std::function<bool()>& done, int timeoutMs = TIMEOUT_MS)
    {
        const auto start = std::chrono::steady_clock::now();
        while (!done())
        {
            if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(timeoutMs))
            {
                return false;
            }
            Frame();
        }
        return true;
    }
    /// Frames until the parent writes 'E' on the pipe.
    void RunUntilEnded(int fromParent)
    {
        while (!Await(fromParent, 'E', 0))
        {
            Frame();
        }
    }

    /// The create-room native, then frames until this device is in its room's lobby.
    void CreateRoom(Checks& check)
    {
        m_state->m_currentState = OnlineGameState::STATE_CREATE_ROOM;
        check(RunUntil([&] { return m_state->m_currentState == OnlineGameState::STATE_LOBBY; }),
              "the host is in its room's lobby");
        check(m_state->m_isRoomHost, "the creator hosts");
    }
    /// The room-search native until a room is listed, then the connect-to-room native on the
    /// first listed room, until this device is in the room.
    void SearchAndJoin(Checks& check)
    {
        const int type = m_state->m_connectionType;
        m_state->m_roomList.clear();
        m_state->m_currentState = OnlineGameState::STATE_SEARCH_ROOM;
        check(RunUntil(
                  [&]
                  {
                      return type == OnlineGameState::CONNECTION_BLUETOOTH
                                 ? !CMatching::Get()->GetRoomList().empty()
                                 : !m_state->m_roomList.empty();
                  }),
              "the host's room is listed");
        check(!m_state->m_isRoomHost, "a searcher does not host");
        m_state->m_param = 0;
        m_state->m_currentState = OnlineGameState::STATE_JOIN_ROOM;
        check(RunUntil([] { return CMatching::Get()->IsInRoom(); }), "the client joined");
    }
    /// Frames until the room's member list and the network players both hold count.
    bool RunUntilListed(int count)
    {
        return RunUntil(
            [count]
            { return MemberCount() == static_cast<std::size_t>(count) && PlayerCount() == count; });
    }

    /// The players the lobby lists: those of the network player manager.
    static int PlayerCount()
    {
        return CNetPlayerManager::IsInitialized() ? GetNetPlayerMgr()->GetPlayerCount() : 0;
    }
    /// The members of the room.
    static std::size_t MemberCount()
    {
        CMatching* matching = CMatching::GetIfExists();
        return matching != nullptr && matching->IsInRoom() ? matching->GetMemberIdList().size() : 0;
    }
    /// The loaded level and seed as one line for the parent.
    static void ReportLoad(int pipe)
    {
        const std::string line =
            GSLevel::s_lastLoad.name + " " + std::to_string(GSLevel::s_lastLoad.seed) + "\n";
        static_cast<void>(write(pipe, line.data(), line.size()));
    }

    LobbyMenus m_menus;
    OnlineGameState* m_state = nullptr;
    /// Time spent in the state machine's update and in the whole frame (the pause excluded),
    /// over m_frames frames.
    double m_sessionMicros = 0;
    double m_frameMicros = 0;
    int m_frames = 0;
};

/// One line from a pipe, without its line feed.
inline std::string ReadLine(int pipe)
{
    std::string line;
    char c = 0;
    while (read(pipe, &c, 1) == 1 && c != '\n')
    {
        line += c;
    }
    return line;
}
