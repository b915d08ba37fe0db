#pragma once

#include "Netlink/CRoomAttributes.h"

#include <cstdint>

/// The matching provider (rooms over local WiFi, Bluetooth or the online lobby), created on
/// first use by Get and deleted by Destroy. No transport exists yet: it is never in a room.
class CMatching
{
public:
    /// Provider kinds of SetMatchingProvider.
    static constexpr std::int32_t PROVIDER_LOCAL_WIFI = 1;

    virtual ~CMatching() = default;

    /// The provider, created first when none exists; owned here.
    static CMatching* Get()
    {
        if (s_instance == nullptr)
        {
            s_instance = new CMatching();
        }
        return s_instance;
    }
    /// Terminates and deletes the provider.
    static void Destroy()
    {
        delete s_instance;
        s_instance = nullptr;
    }
    /// The kind the next Get creates.
    static void SetMatchingProvider(std::int32_t kind) { s_providerKind = kind; }

    bool IsInRoom() const { return m_inRoom; }
    virtual void LeaveRoom() { m_inRoom = false; }
    CRoomAttributes* GetRoomAttributes() { return &m_roomAttributes; }

    bool m_inRoom = false;
    inline static std::int32_t s_providerKind = PROVIDER_LOCAL_WIFI;

private:
    CRoomAttributes m_roomAttributes;
    inline static CMatching* s_instance = nullptr;
};
