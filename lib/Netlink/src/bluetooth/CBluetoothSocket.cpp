#include "bluetooth/CBluetoothSocket.h"

#include <cerrno>

namespace
{

CBluetoothController& Controller()
{
    return *GetBluetoothController();
}

}  // namespace

int CBluetoothSocket::GetSocketError()
{
    return errno;
}

bool CBluetoothSocket::IsConnected()
{
    return Controller().IsConnected();
}

bool CBluetoothSocket::IsConnecting()
{
    return Controller().IsConnecting();
}

int CBluetoothSocket::Open(int type)
{
    if (!m_open)
    {
        m_open = true;
        m_socketType = type;
    }
    return 0;
}

int CBluetoothSocket::OpenReliable(const std::string&, unsigned, bool)
{
    return Open(SOCKET_RELIABLE);
}

int CBluetoothSocket::OpenUnreliable(const std::string&, unsigned, bool)
{
    return Open(SOCKET_UNRELIABLE);
}

int CBluetoothSocket::Close()
{
    if (!m_open || !Controller().IsConnected())
    {
        return 0;
    }
    return Controller().CloseConnection() == 0 ? -1 : 0;
}

int CBluetoothSocket::Connect(unsigned peer)
{
    return Controller().ConnectToServer(peer);
}

int CBluetoothSocket::Send(const void* data, int length)
{
    return SendTo(GetRemotePeerId(), data, length);
}

int CBluetoothSocket::SendTo(unsigned peer, const void* data, int length)
{
    const int result = peer == ALL_PEERS ? Controller().SendToAll(data, length, Reliable())
                                         : Controller().Send(peer, data, length, Reliable());
    return result == 0 ? length : result;
}

int CBluetoothSocket::Receive(char* buffer, int length)
{
    const unsigned peer = GetRemotePeerId();
    if (peer == 0 || !Controller().IsConnectedTo(peer))
    {
        return 0;
    }
    return ReceiveFrom(peer, buffer, length);
}

int CBluetoothSocket::ReceiveFrom(unsigned peer, char* buffer, int length)
{
    return Controller().Receive(peer, buffer, length, Reliable());
}

unsigned CBluetoothSocket::GetLocalPeerId()
{
    return Controller().GetLocalPeerId();
}

unsigned CBluetoothSocket::GetRemotePeerId()
{
    return Controller().GetRemotePeerId();
}

std::string CBluetoothSocket::GetRemoteDeviceName()
{
    return Controller().GetRemoteDeviceName();
}

int CBluetoothSocket::StartBroadcast()
{
    return Controller().StartBroadcast();
}

int CBluetoothSocket::StopBroadcast()
{
    return Controller().EndBroadcast();
}

bool CBluetoothSocket::IsPeer()
{
    return Controller().IsPeer();
}

bool CBluetoothSocket::IsClient()
{
    return Controller().IsClient();
}

bool CBluetoothSocket::IsServer()
{
    return Controller().IsServer();
}

void CBluetoothSocket::UpdateConnecting()
{
    Controller().UpdateConnecting();
}

// ---- Class operations ----

void CBluetoothSocket::SetMode(_tBLUETOOTH_SESSION mode)
{
    if (mode == BLUETOOTH_SESSION_SERVER)
    {
        static_cast<void>(Controller().StartServer());
    }
    else if (mode == BLUETOOTH_SESSION_CLIENT)
    {
        static_cast<void>(Controller().StartClient());
    }
}

void CBluetoothSocket::DisconnectFromAllPeers()
{
    static_cast<void>(Controller().DisconnectFromAllPeers());
}

void CBluetoothSocket::RestartBluetooth()
{
    Controller().Destroy();
}

std::string CBluetoothSocket::GetDeviceNameByPeerId(unsigned peer)
{
    return Controller().GetDeviceNameByPeerId(peer);
}
