// The ping thread. Its socket, address and timers belong to the thread; only the last echo
// time and the step are read from outside, both atomics. The host is resolved through the
// shared host cache (locked), and an unresolved host is asked again after a pause rather than
// on every step. A reply counts only when it answers the last request: same identifier (the
// kernel's for a ping socket), sequence number and send time, so a stranger's echo or a late one
// is ignored.
#include "Orbnet/OrbnetPing.h"

#include "Orbnet/OrbnetClock.h"
#include "Orbnet/OrbnetPort.h"
#include "Orbnet/OrbnetSocket.h"

#include <arpa/inet.h>
#include <array>
#include <unistd.h>

namespace
{

constexpr std::size_t ECHO_BYTES = 48;
constexpr std::size_t ECHO_PAYLOAD_OFFSET = 16;
constexpr unsigned char ECHO_REQUEST = 8;
constexpr unsigned char ECHO_REPLY = 0;
/// A reply with its IP header (at most 60 bytes) and the ICMP message echoed back.
constexpr std::size_t RECEIVE_BYTES = 324;
constexpr std::size_t IP_MIN_HEADER_BYTES = 20;
constexpr useconds_t STEP_SLEEP_US = 1000;

/// The Internet checksum (RFC 1071) of the bytes, in their own byte order.
std::uint16_t Checksum(const unsigned char* bytes, std::size_t count)
{
    std::uint32_t sum = 0;
    for (std::size_t index = 0; index + 1 < count; index += 2)
    {
        std::uint16_t word = 0;
        OB_API_MEMCPY(&word, bytes + index, sizeof(word));
        sum += word;
    }
    while ((sum >> 16) != 0)
    {
        sum = (sum & 0xFFFFU) + (sum >> 16);
    }
    return static_cast<std::uint16_t>(~sum);
}

}  // namespace

OrbnetPing::OrbnetPing(const char* hostName, int port, const OrbnetSettings& settings)
    : m_hostName(hostName != nullptr ? hostName : ""),
      m_hasHostName(hostName != nullptr),
      m_port(port),
      m_socket(OrbnetSocketFactory::GetSocket(hostName, port, nullptr, settings)),
      m_clock(settings.clock)
{
}

OrbnetPing::~OrbnetPing()
{
    (void)Stop();
}

bool OrbnetPing::IsRawIcmp() const
{
    return m_socket->IsRawIcmp();
}

int OrbnetPing::Prepare()
{
    if (!m_hasHostName || m_port < 0 || !m_socket->CreateIcmpSocket())
    {
        return -1;
    }
    m_step.store(STEP_RESOLVE);
    return 0;
}

void OrbnetPing::Finish()
{
    m_step.store(STEP_IDLE);
}

void OrbnetPing::Kernel()
{
    switch (m_step.load())
    {
        case STEP_RESOLVE:
            Resolve();
            break;
        case STEP_SEND:
            Send();
            break;
        case STEP_WAIT:
            Wait();
            break;
        case STEP_PAUSE:
            if (OrbnetElapsedMs(m_pauseStartMs, OrbnetNowMs(m_clock)) >= PAUSE_MS)
            {
                m_step.store(m_address.empty() ? STEP_RESOLVE : STEP_SEND);
            }
            break;
        default:
            break;
    }
    usleep(STEP_SLEEP_US);
}

void OrbnetPing::Pause(std::uint64_t startMs)
{
    m_pauseStartMs = startMs;
    m_step.store(STEP_PAUSE);
}

void OrbnetPing::Resolve()
{
    OrbnetHostEntry entry;
    if (!m_socket->GetHostByName(m_hostName.c_str(), entry))
    {
        if (!m_resolveLogged)
        {
            OB_DEBUG_OUT("[OrbnetPing] cannot resolve %s \n", m_hostName.c_str());
            m_resolveLogged = true;
        }
        Pause(OrbnetNowMs(m_clock));
        return;
    }
    char dotted[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, entry.address.data(), dotted, sizeof(dotted)) == nullptr)
    {
        Pause(OrbnetNowMs(m_clock));
        return;
    }
    m_address = dotted;
    m_step.store(STEP_SEND);
    Send();
}

void OrbnetPing::Send()
{
    std::array<unsigned char, ECHO_BYTES> packet = {};
    packet[0] = ECHO_REQUEST;
    ++m_sequence;
    const std::uint16_t identifier = IDENTIFIER;
    // The request carries the low 32 bits of its send time.
    const auto sentAtMs = static_cast<std::uint32_t>(OrbnetNowMs(m_clock));
    OB_API_MEMCPY(&packet[4], &identifier, sizeof(identifier));
    OB_API_MEMCPY(&packet[6], &m_sequence, sizeof(m_sequence));
    OB_API_MEMCPY(&packet[12], &sentAtMs, sizeof(sentAtMs));
    for (std::size_t index = ECHO_PAYLOAD_OFFSET; index < ECHO_BYTES; ++index)
    {
        packet[index] = static_cast<unsigned char>(index + 16);
    }
    const std::uint16_t checksum = Checksum(packet.data(), packet.size());
    OB_API_MEMCPY(&packet[2], &checksum, sizeof(checksum));
    if (m_socket->SendTo(reinterpret_cast<const char*>(packet.data()), packet.size(),
                         m_address.c_str(), m_port) != static_cast<long>(packet.size()))
    {
        Pause(OrbnetNowMs(m_clock));
        m_lastEchoTime.store(ECHO_NONE);
        return;
    }
    // A ping socket replaces the identifier with its own number, which it reports as its port.
    m_sentIdentifier = identifier;
    if (!m_socket->IsRawIcmp())
    {
        m_sentIdentifier = htons(static_cast<std::uint16_t>(m_socket->GetSocketPort()));
    }
    m_sentSequence = m_sequence;
    m_replyStartMs = sentAtMs;
    m_step.store(STEP_WAIT);
    Wait();
}

bool OrbnetPing::IsOwnReply(const unsigned char* packet, long count, std::uint32_t& sentAtMs) const
{
    const std::size_t received = count > 0 ? static_cast<std::size_t>(count) : 0;
    std::size_t offset = 0;
    if (m_socket->IsRawIcmp())
    {
        // The IP header's length is its own field; a packet too short for it is not a reply.
        if (received < IP_MIN_HEADER_BYTES || (packet[0] >> 4) != 4)
        {
            return false;
        }
        offset = static_cast<std::size_t>(packet[0] & 0x0FU) * 4;
        if (offset < IP_MIN_HEADER_BYTES)
        {
            return false;
        }
    }
    if (received < offset + ECHO_PAYLOAD_OFFSET || packet[offset] != ECHO_REPLY)
    {
        return false;
    }
    std::uint16_t identifier = 0;
    std::uint16_t sequence = 0;
    OB_API_MEMCPY(&identifier, packet + offset + 4, sizeof(identifier));
    OB_API_MEMCPY(&sequence, packet + offset + 6, sizeof(sequence));
    OB_API_MEMCPY(&sentAtMs, packet + offset + 12, sizeof(sentAtMs));
    return identifier == m_sentIdentifier && sequence == m_sentSequence &&
           sentAtMs == m_replyStartMs;
}

void OrbnetPing::Wait()
{
    const int ready = m_socket->Select(false);
    if (ready < 0)
    {
        Pause(OrbnetNowMs(m_clock));
        m_lastEchoTime.store(ECHO_NONE);
        return;
    }
    const std::uint64_t nowMs = OrbnetNowMs(m_clock);
    if (ready == 0)
    {
        if (OrbnetElapsedMs(m_replyStartMs, nowMs) >= REPLY_LIMIT_MS)
        {
            OB_DEBUG_OUT("TimeOut\n");
            m_pauseStartMs = nowMs;
            m_lastEchoTime.store(ECHO_TIMED_OUT);
            m_step.store(STEP_SEND);
        }
        return;
    }
    std::array<unsigned char, RECEIVE_BYTES> packet = {};
    const long count = m_socket->RecvFrom(reinterpret_cast<char*>(packet.data()), packet.size());
    std::uint32_t sentAtMs = 0;
    if (IsOwnReply(packet.data(), count, sentAtMs))
    {
        // The reply carries the last request's own send time, so the time is below the reply
        // limit and fits an int.
        // The pause starts at the reply before its time is shown, so a reader who sees the
        // time also sees the pause.
        const std::uint64_t repliedMs = OrbnetNowMs(m_clock);
        Pause(repliedMs);
        m_lastEchoTime.store(static_cast<int>(static_cast<std::uint32_t>(repliedMs) - sentAtMs));
    }
}
