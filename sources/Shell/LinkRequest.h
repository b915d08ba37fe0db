#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

class OrbnetClock;

/// The social-network link request: the promotion service's "/redir/" page is asked for the
/// address of the game's page on a thread of its own; the main thread takes the answer once it
/// has come. Main thread only (apart from its own thread).
class LinkRequest
{
public:
    /// A request without its whole reply this long after it started has failed.
    static constexpr std::uint32_t TIMEOUT_MS = 13000;

    /// clock: not owned, outlives the request; null: the monotonic clock.
    explicit LinkRequest(const OrbnetClock* clock = nullptr) : m_clock(clock) {}
    /// Waits for a running request.
    ~LinkRequest();
    LinkRequest(const LinkRequest&) = delete;
    LinkRequest& operator=(const LinkRequest&) = delete;

    /// Asks address; false when a request runs already or address is empty.
    bool Start(const std::string& address);
    [[nodiscard]] bool IsRunning() const { return m_thread.joinable(); }
    /// True once, when the request has finished: ok and the returned address (its body, an
    /// http or https address), or ok false when the service could not be reached, answered an
    /// error, did not answer within TIMEOUT_MS or returned anything else.
    bool TakeResult(bool& ok, std::string& address);

private:
    const OrbnetClock* m_clock;
    std::thread m_thread;
    std::atomic<bool> m_done{false};
    bool m_ok = false;
    std::string m_address;
};

/// The connection-failure alert of the link request in the portal language (0-7; others 0).
struct LinkFailureAlert
{
    const char* button;
    const char* message;
};
[[nodiscard]] LinkFailureAlert LinkFailureText(int language);
