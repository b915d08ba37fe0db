#pragma once

#include "Netlink/CNetworkId.h"
#include "Netlink/CTransport.h"

/// Makes the transports of each kind; holds no state beyond the transport classes' own flags.
class CTransportFactory
{
public:
    /// Opens the standing transports of the kind (UDP pair, TCP listener). Returns 0.
    static int InitializeTransport(tTRANSPORT_TYPE type);
    /// Lets every kind create its standing transports again. Returns 0.
    static int TerminateTransport();
    /// Opens a per-peer transport for each TCP or Bluetooth part of id and connects it; the last
    /// connect's result, -1 when a transport could not be made or kept.
    static int ConnectTransport(CNetworkId& id);
};
