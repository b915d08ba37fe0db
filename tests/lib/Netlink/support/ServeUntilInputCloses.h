#pragma once

#include "Netlink/CTransportManager.h"

#include <cstdio>
#include <functional>
#include <poll.h>
#include <unistd.h>

/// The loop of a program a test starts and ends: prints "<name> <udp port> <tcp port>" of its
/// listen sockets for the test to read, then runs frame every frameMs until its standard input
/// closes.
inline void ServeUntilInputCloses(const char* name, int frameMs, const std::function<void()>& frame)
{
    const CNetworkId listen = GetTransportMgr()->GetListenNetworkId(TRANSPORT_NONE);
    std::printf("%s %u %u\n", name, listen.m_udpPort, listen.m_tcpPort);
    std::fflush(stdout);
    pollfd input{STDIN_FILENO, POLLIN, 0};
    char c = 0;
    while (poll(&input, 1, frameMs) <= 0 || read(STDIN_FILENO, &c, 1) > 0)
    {
        frame();
    }
}
