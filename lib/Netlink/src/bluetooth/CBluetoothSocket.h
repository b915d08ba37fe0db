#pragma once

#include "Netlink/CBluetoothController.h"
#include "Netlink/CBluetoothSocketAbstract.h"

#include <string>

/// The socket of the peer-to-peer transports: every operation goes to the process's
/// controller (GetBluetoothController), so all sockets share its one session. The socket
/// type chooses the delivery class of what it sends and the queue it reads.
class CBluetoothSocket : public CBluetoothSocketAbstract
{
public:
    /// Socket types.
    static constexpr int SOCKET_RELIABLE = 0;
    static constexpr int SOCKET_UNRELIABLE = 1;
    /// The peer id that stands for every peer.
    static constexpr unsigned ALL_PEERS = 0xFFFFFFFFu;

    [[nodiscard]] int GetSocketError() override;
    [[nodiscard]] bool IsConnected() override;
    [[nodiscard]] bool IsConnecting() override;
    int OpenReliable(const std::string& name, unsigned broadcast, bool listen) override;
    int OpenUnreliable(const std::string& name, unsigned broadcast, bool listen) override;
    int Close() override;
    [[nodiscard]] int Connect(unsigned peer) override;
    [[nodiscard]] int Send(const void* data, int length) override;
    [[nodiscard]] int SendTo(unsigned peer, const void* data, int length) override;
    [[nodiscard]] int Receive(char* buffer, int length) override;
    [[nodiscard]] int ReceiveFrom(unsigned peer, char* buffer, int length) override;
    [[nodiscard]] unsigned GetLocalPeerId() override;
    [[nodiscard]] unsigned GetRemotePeerId() override;
    [[nodiscard]] std::string GetRemoteDeviceName() override;
    int StartBroadcast() override;
    int StopBroadcast() override;
    [[nodiscard]] bool IsPeer() override;
    [[nodiscard]] bool IsClient() override;
    [[nodiscard]] bool IsServer() override;
    void UpdateConnecting() override;

    /// Starts (or keeps) the session as server (1) or client (2); other modes do nothing.
    static void SetMode(_tBLUETOOTH_SESSION mode);
    static void DisconnectFromAllPeers();
    /// Ends the session; the next SetMode makes a new one.
    static void RestartBluetooth();
    /// The peer's display name; empty when unknown.
    [[nodiscard]] static std::string GetDeviceNameByPeerId(unsigned peer);

private:
    /// The first open sets the type; the name and flags are not needed by the session.
    int Open(int type);
    [[nodiscard]] bool Reliable() const { return m_socketType == SOCKET_RELIABLE; }

    bool m_open = false;
    int m_socketType = SOCKET_RELIABLE;
};
