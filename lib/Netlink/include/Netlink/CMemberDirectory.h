#pragma once

#include "Netlink/CConnectionManager.h"

#include <string>

/// The matching provider as the connection, packet and clock layers see it: the owner of this
/// device's member id, the room's member slots and the transport kind of each delivery protocol.
/// The provider installs itself while it exists; without one this device has no member id, is
/// not the server and every member maps to no slot. Calls come from the game thread and the
/// receiver thread.
class CMemberDirectory
{
public:
    virtual ~CMemberDirectory() = default;

    /// This device's member id; negative while it has none.
    [[nodiscard]] virtual int GetMemberId() = 0;
    /// Adopts the member id the server assigned to this device.
    virtual void SetMemberId(int memberId) = 0;
    /// The member's slot 0 to 31; -1 when it has none.
    [[nodiscard]] virtual int GetMemberIndex(int memberId) = 0;
    /// The member's bit (1 << its slot); 0 when it has none.
    [[nodiscard]] virtual std::uint32_t GetMemberMask(int memberId) = 0;
    /// The bits of every member in the room, this device's included.
    [[nodiscard]] virtual std::uint32_t GetRoomMask() = 0;
    /// A new member id for a device that joins without one (server only).
    [[nodiscard]] virtual int GenerateNewMemberId() = 0;
    /// Server: true when the room holds as many finalised members as it takes, this device
    /// included; a join that would finalise one more is refused. Members still joining do not
    /// count. False on any other device.
    [[nodiscard]] virtual bool IsRoomFull() { return false; }
    /// The member id of the room's server.
    [[nodiscard]] virtual int GetServerMemberId() = 0;
    /// True when this device is the room's server.
    [[nodiscard]] virtual bool IsServer() = 0;
    /// True while this device is in a room.
    [[nodiscard]] virtual bool IsInRoom() = 0;
    /// True when the member is in this device's room.
    [[nodiscard]] virtual bool IsInRoom(int memberId) = 0;
    /// The display name of the member's device; empty when unknown.
    [[nodiscard]] virtual std::string GetMemberName(int memberId) = 0;
    /// The transport kind that carries a delivery protocol.
    [[nodiscard]] virtual tTRANSPORT_TYPE GetTransportType(tPROTOCOL_TYPE protocol) = 0;

    /// The installed provider; null when none. Not owned.
    [[nodiscard]] static CMemberDirectory* Get() { return s_directory; }
    /// Installs the provider (null removes it); not owned, it must uninstall itself before it
    /// is destroyed. Game thread, while no receiver thread runs.
    static void Install(CMemberDirectory* directory) { s_directory = directory; }

private:
    static inline CMemberDirectory* s_directory = nullptr;
};
