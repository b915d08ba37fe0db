#pragma once

#include "Orbnet/OrbnetSettings.h"
#include "Orbnet/Thread.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class OrbnetSocket;

/// Measures the echo time to a host with ICMP echo requests on a thread of its own: one
/// request every PAUSE_MS after a reply or an error, the next one right after a time-out. The
/// owner starts it, reads GetLastEchoTime from its own thread and stops it (the destructor
/// stops it too).
class OrbnetPing : public Thread
{
public:
    /// Step values.
    enum : int
    {
        STEP_IDLE = 1,
        STEP_RESOLVE = 2,
        STEP_SEND = 3,
        STEP_WAIT = 4,
        STEP_PAUSE = 5
    };
    /// The last echo time before the first reply and after a send or receive error.
    static constexpr int ECHO_NONE = -1;
    /// The last echo time after a request got no reply in time.
    static constexpr int ECHO_TIMED_OUT = -2;
    /// Time to wait for a reply, and between two requests, in milliseconds.
    static constexpr std::uint32_t REPLY_LIMIT_MS = 5000;
    static constexpr std::uint32_t PAUSE_MS = 5000;
    /// The echo identifier of a raw socket (a ping socket uses the kernel's).
    static constexpr std::uint16_t IDENTIFIER = 123;

    /// hostName may be null (Start then refuses); the settings give the clock.
    OrbnetPing(const char* hostName, int port, const OrbnetSettings& settings);
    ~OrbnetPing() override;

    /// Milliseconds of the last echo, ECHO_NONE or ECHO_TIMED_OUT. Any thread.
    [[nodiscard]] int GetLastEchoTime() const { return m_lastEchoTime.load(); }
    /// The step the thread is in. Any thread.
    [[nodiscard]] int GetStep() const { return m_step.load(); }
    /// Whether the ICMP socket is raw (see OrbnetSocket::IsRawIcmp); valid after Start.
    [[nodiscard]] bool IsRawIcmp() const;

protected:
    /// Opens the ICMP socket; 0, or -1 without a host, with a negative port or without a socket.
    int Prepare() override;
    /// One step of the machine, then a millisecond of sleep.
    void Kernel() override;
    /// Back to idle.
    void Finish() override;

private:
    void Resolve();
    void Send();
    void Wait();
    /// The wait before the next request, counted from startMs.
    void Pause(std::uint64_t startMs);
    /// Whether packet (count bytes as received) is the echo reply to the last request.
    [[nodiscard]] bool IsOwnReply(const unsigned char* packet, long count,
                                  std::uint32_t& sentAtMs) const;

    std::string m_hostName;
    bool m_hasHostName = false;
    std::string m_address;
    int m_port = 0;
    std::unique_ptr<OrbnetSocket> m_socket;
    std::atomic<int> m_lastEchoTime{ECHO_NONE};
    std::atomic<int> m_step{STEP_IDLE};
    std::uint64_t m_replyStartMs = 0;
    std::uint64_t m_pauseStartMs = 0;
    std::uint16_t m_sequence = 0;
    /// The identifier and sequence number of the last request, in the bytes the reply carries.
    std::uint16_t m_sentIdentifier = 0;
    std::uint16_t m_sentSequence = 0;
    bool m_resolveLogged = false;
    const OrbnetClock* m_clock = nullptr;
};
