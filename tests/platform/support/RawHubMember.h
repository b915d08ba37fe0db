#pragma once

#include <cstdint>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Members of the peer hub speaking its messages by hand, for the hub's hostile tests.

/// A device speaking the hub's messages by hand.
inline int RawDevice(const std::string& path)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    const int device = socket(AF_UNIX, SOCK_SEQPACKET, 0);
    if (connect(device, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
    {
        close(device);
        return -1;
    }
    return device;
}

/// Reads one message of up to size bytes from the hub: its length, 0 when the hub closed the
/// socket, -1 when nothing came within 5 s.
inline ssize_t ReadFromHub(int socket, char* into, std::size_t size)
{
    pollfd input{socket, POLLIN, 0};
    return poll(&input, 1, 5000) > 0 ? read(socket, into, size) : -1;
}

/// Writes the whole message to the hub; false when it did not go.
inline bool WriteToHub(int socket, const std::string& message)
{
    return write(socket, message.data(), message.size()) == static_cast<ssize_t>(message.size());
}

/// Greets the hub from a raw device, advertises it and returns its peer id; 0 on failure.
inline std::uint32_t GreetRaw(int device, const std::string& name)
{
    const std::string hello =
        std::string("\x01", 1) + static_cast<char>(name.size()) + name + "\x0a" + "HalvorinBT";
    char reply[16];
    std::uint32_t peer = 0;
    if (write(device, hello.data(), hello.size()) != static_cast<ssize_t>(hello.size()) ||
        ReadFromHub(device, reply, sizeof(reply)) != 5 || reply[0] != 101)
    {
        return 0;
    }
    std::memcpy(&peer, reply + 1, sizeof(peer));
    const char available[] = {2, 1};
    return write(device, available, 2) == 2 ? peer : 0;
}

/// A raw message of kind with a peer id.
inline std::string PeerMessage(char kind, std::uint32_t peer)
{
    return std::string(1, kind) + std::string(reinterpret_cast<const char*>(&peer), 4);
}

/// The bytes of a player's greeting.
inline std::string PlayerHello(const std::string& alias)
{
    return std::string("\x14", 1) + static_cast<char>(alias.size()) + alias;
}

/// The bytes of a device's greeting.
inline std::string DeviceHello(const std::string& name, const std::string& session)
{
    return std::string("\x01", 1) + static_cast<char>(name.size()) + name +
           static_cast<char>(session.size()) + session;
}

/// A match request: fewest and most players and the player group.
inline std::string FindMatch(char fewest, char most, std::int32_t group)
{
    return std::string("\x15", 1) + fewest + most +
           std::string(reinterpret_cast<const char*>(&group), 4);
}
