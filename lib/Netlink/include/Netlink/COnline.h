#pragma once

/// The per-frame facade of the networking library; reached through GetOnline.
class COnline
{
public:
    /// Drains what the receiver thread queued; once a frame, at its start, in an online game.
    void ReceivePackets() {}
    /// Sends what the game queued this frame; once a frame, at its end, in an online game.
    void SendPackets() {}
    /// Marks whether an online game runs.
    void SetIsOnlineGame(bool online) { m_isOnlineGame = online; }

    /// True while an online game runs.
    bool m_isOnlineGame = false;
};

/// The facade, created on first use; COnlineImpl::Destroy deletes it.
COnline* GetOnline();

/// The platform part of the networking library.
class COnlineImpl
{
public:
    /// Initialises the platform part; creates the facade when needed.
    static void Initialize();
    /// Per-frame update of the library; dtMs the frame time.
    static void Update(float dtMs);
    /// Tears the platform part down and deletes the facade.
    static void Destroy();
};
