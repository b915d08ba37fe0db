#pragma once

#include "Online/messages/GameMessages.h"
#include "support/ReplicationWorld.h"

#include "Netlink/CConnectionManager.h"
#include "Netlink/CMessaging.h"
#include "Netlink/CNetworkEmulation.h"
#include "Netlink/COnline.h"
#include "Netlink/CPacketManager.h"

#include <chrono>
#include <functional>
#include <thread>

/// Two devices of an online game in two processes: the fixture's level runs as one device of
/// the real networking library (its standing transports, the fault injector, the game messages
/// and the objects' slot), frame by frame in the application's order.
class OnlineDevices : public ReplicationWorld
{
protected:
    static constexpr std::uint32_t LOOPBACK = 0x0100007F;
    static constexpr int FRAME_MS = 5;

    /// The fixture's level becomes device memberId's (-1: a client given its id on joining).
    bool StartDevice(int memberId, const char* faults)
    {
        m_directory.m_memberId = memberId;
        m_players.m_localHosting = memberId == HOST;
        COnline* online = GetOnline();
        static_cast<void>(online->Initialize());
        online->SetIsOnlineGame(true);
        if (CConnectionManager::Initialize() < 0 || CPacketManager::Initialize() < 0 ||
            !RegisterGameMessages() || CMessaging::Initialize() < 0)
        {
            return false;
        }
        m_manager.NetworkInitLevel();
        CNetworkEmulation* emulation = CNetworkEmulation::Get();
        return emulation != nullptr && emulation->Configure(faults);
    }
    void StopDevice()
    {
        m_manager.NetworkUnInitLevel();
        CMessaging::Terminate();
        CPacketManager::Terminate();
        CConnectionManager::Terminate();
        GetOnline()->Terminate();
    }
    /// One frame in the order the application runs it; the level's part is levelUpdate (the
    /// object update when null).
    void Frame(const std::function<void()>& levelUpdate = nullptr)
    {
        COnline* online = GetOnline();
        online->ReceivePackets();
        static_cast<void>(GetConnectionMgr()->Update());
        online->Update(static_cast<float>(FRAME_MS));
        if (levelUpdate)
        {
            levelUpdate();
        }
        else
        {
            m_manager.Update(1.0f);
        }
        online->SendPackets();
        std::this_thread::sleep_for(std::chrono::milliseconds(FRAME_MS));
    }
    bool FramesUntil(const std::function<bool()>& done, int maxFrames,
                     const std::function<void()>& levelUpdate = nullptr)
    {
        for (int frame = 0; frame < maxFrames && !done(); ++frame)
        {
            Frame(levelUpdate);
        }
        return done();
    }
};
