#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fxdbg
{

/// One framed message of the engine debugger: u32 length, u32 type (both little-endian), then
/// the payload.
struct Message
{
    std::uint32_t type = 0;
    std::vector<std::uint8_t> payload;
};

/// A TCP connection to a running game's debugger. Failures print their cause on stderr.
class Connection
{
public:
    /// Connects to host (dotted IPv4):port within timeoutMs; null on failure.
    static std::unique_ptr<Connection> open(const std::string& host, int port, int timeoutMs);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    /// Sends one message; false when the connection broke.
    [[nodiscard]] bool send(std::uint32_t type, const std::vector<std::uint8_t>& payload);
    /// Sends raw bytes as they are (for malformed frames); false when the connection broke.
    [[nodiscard]] bool sendBytes(const std::vector<std::uint8_t>& bytes);
    /// The next message, waiting at most timeoutMs for it to begin; false on time-out, a
    /// closed connection or a payload above maxPayloadBytes.
    [[nodiscard]] bool receive(Message& message, int timeoutMs,
                               std::uint32_t maxPayloadBytes = 256u << 20);
    /// Waits for a message of that type, skipping others; false when none came in timeoutMs.
    [[nodiscard]] bool receiveType(std::uint32_t type, Message& message, int timeoutMs);
    /// Whether the game closed the connection (a read finds its end) within timeoutMs.
    bool closedByPeer(int timeoutMs);

private:
    explicit Connection(int socket) : m_socket(socket) {}
    bool readExactly(std::uint8_t* buffer, std::size_t size, int timeoutMs);

    int m_socket;
};

}  // namespace fxdbg
