#pragma once

#include "Netlink/CMatchingTavlink.h"

#include "Orbnet/OrbnetSettings.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

/// The game side of one device of the online lobby tests: the facade in an online game, the
/// online lobby provider aimed at the test web service, its frame loop, and every matching,
/// sign-in and lobby-internal event seen. One per process (the library's singletons). Game
/// thread.
class LobbyDevice
{
public:
    static constexpr int FRAME_MS = 5;

    /// webPort: the test web service's port; folder: a folder of this device's own, where its
    /// "oconf.bar" and its save files go; provider: the online lobby or its Game Center path.
    /// Starts the provider and waits for it to be ready.
    LobbyDevice(std::uint16_t webPort, const std::string& folder, int maxMembers = 4,
                CMatching::MATCHING_PROVIDERS provider = CMatching::MATCHING_PROVIDER_TAVLINK);
    /// Destroys the facade, the provider and the sign-in provider.
    ~LobbyDevice();
    LobbyDevice(const LobbyDevice&) = delete;
    LobbyDevice& operator=(const LobbyDevice&) = delete;

    /// The provider reported itself ready.
    [[nodiscard]] bool IsReady() const { return m_ready; }
    /// One frame in the application's order, then a pause of FRAME_MS.
    void Frame();
    /// Frames until done holds; false after timeoutMs.
    bool RunUntil(const std::function<bool()>& done, int timeoutMs = 10000);
    /// Signs in and runs until the sign-in provider says signed in or failed; true when in.
    bool SignIn(const char* user, const char* password);
    /// The event was seen (matching codes 0x4000xx, sign-in codes as 0x100 + code, lobby
    /// internal codes as 0x200 + code).
    [[nodiscard]] bool Saw(int code) const;
    /// The codes seen, oldest first.
    [[nodiscard]] const std::vector<int>& Events() const { return m_events; }
    void Forget() { m_events.clear(); }

    static constexpr int SIGNIN_BASE = 0x100;
    static constexpr int TAVLINK_BASE = 0x200;

    CMatchingTavlink* m_provider = nullptr;
    OrbnetSettings m_settings;

private:
    void CollectEvents();

    std::vector<int> m_events;
    bool m_ready = false;
};
