#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>

class NetBitStream;
class NetStruct;

/// The game server's share of the objects' packet slot. The server does not run the level: it
/// keeps the last record of every object of the level the room plays, loaded from the member
/// that drives the object, and passes it on to every other member as the devices' own object
/// managers write it, full updates included. A member drives only its own players' characters;
/// every other object is driven by the member of the hosting player (RoomSenderRules). Records
/// from anyone else are read past and dropped. An object its driver's last section carried goes
/// into every member's next section, so that it stays driven there as long as its driver drives
/// it. Game thread.
class ObjectRelay
{
public:
    ObjectRelay() = default;
    ObjectRelay(const ObjectRelay&) = delete;
    ObjectRelay& operator=(const ObjectRelay&) = delete;

    /// Makes relay the objects' packet slot of the server's packet manager; null unregisters.
    static void Register(ObjectRelay* relay);

    /// Reads the member's section of a packet.
    void Read(int memberId, int packetId, NetBitStream& stream);
    /// Writes the section for the member; false when there is nothing to write yet.
    bool Write(int memberId, int packetId, NetBitStream& stream);
    void Acknowledged(int memberId, int packetId);
    void Lost(int memberId, int packetId);

    /// Forgets every object and member: the room's game is over.
    void Clear();

    /// The level row the relayed objects belong to; -1 before any member was in a level.
    [[nodiscard]] int GetLevel() const { return m_level; }
    /// The objects held, by network id, with their net kinds.
    [[nodiscard]] std::map<int, std::uint32_t> GetObjects() const;

private:
    struct Entry
    {
        std::uint32_t kind = 0;
        std::unique_ptr<NetStruct> record;
        /// The members whose next section carries the object, changed or not: its driver's
        /// last section did, and a member counts the sections that do not to tell when the
        /// driver let it go.
        std::set<int> owed;
    };
    /// The relay's full update to one member: its number, the objects still to write, the
    /// packets that carried it and their count.
    struct FullUpdate
    {
        int sequence = -1;
        bool pending = false;
        std::list<int> left;
        std::list<int> packets;
        int count = 0;
    };
    /// The full update the hosting member sends the relay: its number, the packets received
    /// and the count announced (-1 until its last packet came).
    struct HostFullUpdate
    {
        int sequence = -1;
        int received = 0;
        int total = -1;
        bool relayed = false;
    };

    /// The record of the object, made (or made again) for the kind; null for a kind without one.
    NetStruct* RecordFor(int id, std::uint32_t kind);
    /// Reads the objects of a section; false when the section is damaged.
    bool ReadObjects(int memberId, int packetId, bool apply, NetBitStream& stream);
    /// Counts a packet of the host's full update; true when it is one of its current update.
    bool CountHostFullUpdate(int sequence);
    /// Starts a full update of every object the member does not drive (those there are when
    /// its first packet is written).
    void QueueFullUpdate(int memberId);
    /// The objects to write to the member now.
    std::list<int> SendList(int memberId);
    /// Forgets the objects of the previous level.
    void StartLevel(int level);

    int m_level = -1;
    /// The level row of each member's last section.
    std::map<int, int> m_memberLevels;
    std::map<int, Entry> m_objects;
    HostFullUpdate m_hostUpdate;
    std::map<int, FullUpdate> m_fullUpdates;
    /// Ids each member asked to receive in full.
    std::map<int, std::set<int>> m_requestedBy;
    /// Ids the relay asks each driving member for, not held in full yet.
    std::map<int, std::set<int>> m_requestsTo;
};
