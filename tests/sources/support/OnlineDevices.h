#pragma once

#include "Online/messages/GameMessages.h"
#include "support/HostChecks.h"
#include "support/ReplicationWorld.h"

#include "Netlink/CConnectionManager.h"
#include "Netlink/CMessaging.h"
#include "Netlink/CNetworkEmulation.h"
#include "Netlink/COnline.h"
#include "Netlink/CPacketManager.h"
#include "Netlink/CTransportManager.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

/// Two devices of an online game in two processes: the fixture's level runs as one device of
/// the real networking library (its standing transports, the fault injector, the game messages
/// and the objects' slot), frame by frame in the application's order.
class OnlineDevices : public ReplicationWorld
{
protected:
    static constexpr std::uint32_t LOOPBACK = 0x0100007F;
    static constexpr int FRAME_MS = 5;
    /// The client's report that it joined the host.
    static constexpr char CONNECTED = 'C';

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
    /// The host process of a two-device test and the client's ends of the pipes between them.
    struct HostProcess
    {
        pid_t pid = -1;
        int toHost = -1;
        int fromHost = -1;
    };
    /// Forks the host, which runs run (its ends: to the client, from the client) and exits with
    /// its result; pid -1 when the pipes or the fork fail.
    static HostProcess ForkHost(const std::function<int(int toClient, int fromClient)>& run)
    {
        HostProcess host;
        int toHost[2];
        int toClient[2];
        if (pipe(toHost) != 0 || pipe(toClient) != 0)
        {
            return host;
        }
        host.pid = fork();
        if (host.pid == 0)
        {
            close(toHost[1]);
            close(toClient[0]);
            _exit(run(toClient[1], toHost[0]));
        }
        close(toHost[0]);
        close(toClient[1]);
        host.toHost = toHost[1];
        host.fromHost = toClient[0];
        return host;
    }
    /// Ends the client's side (the host reads the end of its pipe) and waits for the host; true
    /// when its checks held.
    static bool WaitHost(HostProcess& host)
    {
        close(host.toHost);
        int status = 0;
        const bool held = host.pid > 0 && waitpid(host.pid, &status, 0) == host.pid &&
                          WIFEXITED(status) && WEXITSTATUS(status) == 0;
        close(host.fromHost);
        return held;
    }
    /// The host tells the client the ports it listens on.
    static void SendListenPorts(int toClient)
    {
        const CNetworkId listen = GetTransportMgr()->GetListenNetworkId(TRANSPORT_NONE);
        const std::string ports =
            std::to_string(listen.m_udpPort) + " " + std::to_string(listen.m_tcpPort) + "\n";
        static_cast<void>(write(toClient, ports.data(), ports.size()));
    }
    /// The host's start: a room of the host and the client, build places the fixture's level
    /// on the host before its device starts with faults; then the client is told the ports and
    /// frames run until it reports CONNECTED. False, with the failed check in check, when the
    /// device does not start; a client that never joins is a failed check.
    bool ServeClient(Checks& check, int toClient, int fromClient, const char* faults,
                     const std::function<void()>& build)
    {
        m_directory.m_roomMask = 0b11;
        Use(HOST);
        build();
        check(StartDevice(HOST, faults), "the host starts");
        if (check.Result() != 0)
        {
            return false;
        }
        SendListenPorts(toClient);
        check(FramesUntil(Heard(fromClient, CONNECTED), 4000), "the client joins");
        return true;
    }
    /// The client reads them into the host's network id on loopback; false when unreadable.
    static bool ReadServerId(int fromHost, CNetworkId& server)
    {
        char line[64] = {};
        unsigned udpPort = 0;
        unsigned tcpPort = 0;
        if (read(fromHost, line, sizeof(line) - 1) <= 0 ||
            std::sscanf(line, "%u %u", &udpPort, &tcpPort) != 2)
        {
            return false;
        }
        server = CNetworkId::Make(TRANSPORT_UDP, LOOPBACK, static_cast<std::uint16_t>(udpPort));
        server.CopyPart(
            CNetworkId::Make(TRANSPORT_TCP, LOOPBACK, static_cast<std::uint16_t>(tcpPort)),
            TRANSPORT_TCP);
        return true;
    }

    /// The client's start: reads the host's ports, starts this device with faults and runs
    /// until it is connected to the host; false at the first step that fails.
    bool JoinHost(int fromHost, const char* faults)
    {
        CNetworkId server;
        return ReadServerId(fromHost, server) && StartDevice(-1, faults) &&
               GetConnectionMgr()->Connect(HOST, server) == 0 &&
               FramesUntil([] { return GetConnectionMgr()->IsConnected(HOST); }, 2000);
    }

    /// A condition for FramesUntil that holds once the other process has reported what on
    /// fromPeer. A report is read once, so the condition keeps holding after it.
    static std::function<bool()> Heard(int fromPeer, char what)
    {
        return [fromPeer, what, got = false]() mutable
        { return got = got || Await(fromPeer, what, 0); };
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
