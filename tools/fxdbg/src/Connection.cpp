#include "fxdbg/Connection.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fxdbg
{
namespace
{

using Clock = std::chrono::steady_clock;

int msLeft(Clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

std::uint32_t readLittleEndian(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

void appendLittleEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

}  // namespace

std::unique_ptr<Connection> Connection::open(const std::string& host, int port, int timeoutMs)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (port <= 0 || port > 0xFFFF || inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1)
    {
        std::fprintf(stderr, "fxdbg: \"%s:%d\" is not an IPv4 address and port\n", host.c_str(),
                     port);
        return nullptr;
    }
    const int socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (socket < 0)
    {
        std::perror("fxdbg: socket");
        return nullptr;
    }
    std::unique_ptr<Connection> connection(new Connection(socket));
    (void)fcntl(socket, F_SETFL, fcntl(socket, F_GETFL, 0) | O_NONBLOCK);
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
    {
        pollfd entry{socket, POLLOUT, 0};
        int error = errno;
        socklen_t size = sizeof(error);
        if (error == EINPROGRESS && poll(&entry, 1, timeoutMs) == 1)
        {
            (void)getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size);
        }
        else if (error == EINPROGRESS)
        {
            error = ETIMEDOUT;
        }
        if (error != 0)
        {
            std::fprintf(stderr, "fxdbg: cannot connect to %s:%d: %s\n", host.c_str(), port,
                         std::strerror(error));
            return nullptr;
        }
    }
    return connection;
}

Connection::~Connection()
{
    ::close(m_socket);
}

bool Connection::send(std::uint32_t type, const std::vector<std::uint8_t>& payload)
{
    std::vector<std::uint8_t> bytes;
    appendLittleEndian(bytes, static_cast<std::uint32_t>(payload.size()));
    appendLittleEndian(bytes, type);
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return sendBytes(bytes);
}

bool Connection::sendBytes(const std::vector<std::uint8_t>& bytes)
{
    std::size_t sent = 0;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(5);
    while (sent < bytes.size())
    {
        const ssize_t got =
            ::send(m_socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (got > 0)
        {
            sent += static_cast<std::size_t>(got);
            continue;
        }
        if (got < 0 && errno != EAGAIN && errno != EINTR)
        {
            std::perror("fxdbg: send");
            return false;
        }
        pollfd entry{m_socket, POLLOUT, 0};
        if (msLeft(deadline) == 0 || poll(&entry, 1, msLeft(deadline)) < 0)
        {
            std::fprintf(stderr, "fxdbg: the game does not take the message\n");
            return false;
        }
    }
    return true;
}

bool Connection::readExactly(std::uint8_t* buffer, std::size_t size, int timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::size_t done = 0;
    while (done < size)
    {
        pollfd entry{m_socket, POLLIN, 0};
        if (poll(&entry, 1, msLeft(deadline)) <= 0)
        {
            return false;
        }
        const ssize_t got = ::recv(m_socket, buffer + done, size - done, 0);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
        {
            return false;
        }
        if (got > 0)
        {
            done += static_cast<std::size_t>(got);
        }
    }
    return true;
}

bool Connection::receive(Message& message, int timeoutMs, std::uint32_t maxPayloadBytes)
{
    std::uint8_t header[8];
    if (!readExactly(header, sizeof(header), timeoutMs))
    {
        return false;
    }
    const std::uint32_t length = readLittleEndian(header);
    message.type = readLittleEndian(header + 4);
    if (length > maxPayloadBytes)
    {
        std::fprintf(stderr, "fxdbg: message type %u announces %u bytes; giving up\n", message.type,
                     length);
        return false;
    }
    message.payload.assign(length, 0);
    // Once a message has begun the rest follows at once; a stall means a broken game.
    if (length != 0 && !readExactly(message.payload.data(), length, 5000))
    {
        std::fprintf(stderr, "fxdbg: message type %u ended early\n", message.type);
        return false;
    }
    return true;
}

bool Connection::receiveType(std::uint32_t type, Message& message, int timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (receive(message, msLeft(deadline)))
    {
        if (message.type == type)
        {
            return true;
        }
    }
    return false;
}

bool Connection::closedByPeer(int timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::uint8_t byte = 0;
    for (;;)
    {
        pollfd entry{m_socket, POLLIN, 0};
        if (poll(&entry, 1, msLeft(deadline)) <= 0)
        {
            return false;
        }
        const ssize_t got = ::recv(m_socket, &byte, 1, 0);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
        {
            return true;
        }
    }
}

}  // namespace fxdbg
