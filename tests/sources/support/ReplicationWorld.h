#pragma once

#include "Core/ObjectManager/ObjectManager.h"
#include "Game/Objects/Doors/Door.h"
#include "support/TestMemberDirectory.h"
#include "support/WorldObjectWorld.h"

#include "Netlink/COnline.h"
#include "Netlink/NetBitStream.h"

#include <cstdint>
#include <string>

/// Two devices of an online game in one process over one world: the host (member 0, the room's
/// server) with the fixture's object manager and a client (member 1) with a manager of its own.
/// Use switches the application's manager, the member directory and the hosting flag to one
/// device; packets go from one manager to the other through a stream.
class ReplicationWorld : public WorldObjectWorld
{
protected:
    static constexpr int HOST = 0;
    static constexpr int CLIENT = 1;
    /// A member of the room that drives nothing.
    static constexpr int BYSTANDER = 2;

    ReplicationWorld()
    {
        m_directory.m_roomMask = 0b111;
        GetOnline()->SetIsOnlineGame(true);
        m_level.m_levelIndex = 3;
    }
    ~ReplicationWorld() override
    {
        Use(CLIENT);
        m_client.Flush();
        Use(HOST);
        GetOnline()->SetIsOnlineGame(false);
    }

    void Use(int member)
    {
        Singleton<Application>::s_inst.m_objectManager = &Manager(member);
        m_directory.m_memberId = member;
        m_players.m_localHosting = member == HOST;
    }
    ObjectManager& Manager(int member) { return member == HOST ? m_manager : m_client; }

    /// A level object with a network id in the manager of device member, at (x, 0) with the
    /// given properties, through InitPost and InitFinal; not owned. Only the application's
    /// manager changes.
    template <class T>
    T* Place(int member, const char* gameType, const std::string& name,
             std::initializer_list<std::pair<const char*, const char*>> properties, float x)
    {
        Singleton<Application>::s_inst.m_objectManager = &Manager(member);
        auto* object = static_cast<T*>(
            Manager(member).GetNewObject(gameType, name.c_str(), -1, true).GetObject(false));
        object->InitProperties();
        object->LoadDefaultProperties();
        for (const auto& [property, value] : properties)
        {
            object->SetProperty(property, value);
        }
        object->SetRelativeAABB(ferrix::core::aabbox3d<float>(-50, -50, 0, 50, 50, 100), false);
        object->SetPosition({x, 0, 0}, true);
        object->InitPost();
        object->InitFinal();
        return object;
    }
    /// A closed door of the sample bundle's row on device member.
    Door* PlaceDoor(int member, const std::string& name, float x)
    {
        return Place<Door>(member, "Door", name,
                           {{"data", "Crypt_Door"}, {"opened", "0"}, {"dimensions", "100,400,300"}},
                           x);
    }

    /// Writes the packet packetId of device from to device to into a stream of capacityBytes;
    /// not yet read.
    NetBitStream Write(int from, int to, int packetId, std::uint32_t capacityBytes = 4088)
    {
        Use(from);
        NetBitStream stream(capacityBytes);
        Manager(from).SerializeGameObjectNetData(to, packetId, stream);
        EXPECT_EQ(stream.GetErrorFlags(), 0u) << "the section fits its stream";
        return stream;
    }
    /// Reads a written packet on device to as sent by member from; true when the reader ended
    /// exactly where the writer did.
    bool Read(int to, int from, int packetId, NetBitStream stream)
    {
        Use(to);
        Manager(to).LoadGameObjectNetData(from, packetId, stream);
        return stream.GetErrorFlags() == 0 && stream.GetReadBits() == stream.GetWriteBits();
    }
    bool Deliver(int from, int to, int packetId, std::uint32_t capacityBytes = 4088)
    {
        return Read(to, from, packetId, Write(from, to, packetId, capacityBytes));
    }

    ObjectManager m_client;
    TestMemberDirectory m_directory{HOST, HOST, TRANSPORT_UDP, TRANSPORT_TCP};
};
