#pragma once

#include <cstdint>

/// The game-side multiplayer state machine; its single instance is
/// OnlineSingleton<OnlineGameState>::m_instance. Main thread.
class OnlineGameState
{
public:
    /// Connection types of m_connectionType.
    static constexpr std::int32_t CONNECTION_BLUETOOTH = 2;

    /// Once a frame in an online game.
    void Update() {}

    std::int32_t m_connectionType = 0;
    /// Set by the message handlers; cleared by start-up and the return to the main menu.
    bool m_status = false;
    /// Set when a start-game message is handled; cleared by the end of the game.
    bool m_gameStarted = false;
};
