#pragma once

#include "Tavlink/SocialNetworkClient.h"
#include "Tavlink/TavlinkMainThreadQueue.h"

#include <atomic>
#include <memory>
#include <string>

class TavlinkBackgroundWork;

/// The social network's client over its REST interface on a service of this machine (there is
/// no product service: the tests run one). Every call is form-posted, signed with the MD5 of its
/// sorted fields and the application secret, which never leaves the process; the session key
/// is kept in memory only. Requests run on a thread of the client's own; their reports reach
/// the delegates through Pump. Main thread.
class HttpSocialNetwork : public SocialNetworkClient
{
public:
    /// The largest reply taken, in bytes, and the most rows read from one.
    static constexpr std::size_t MAX_REPLY_BYTES = 1024u * 1024u;
    static constexpr std::size_t MAX_ROWS = 5000;

    /// A client of the service at host ("http://HOST:PORT", which the caller has checked is on
    /// this machine); null (one log line) when host is not a plain http host. Friends' pictures
    /// are fetched from that host only.
    [[nodiscard]] static std::unique_ptr<HttpSocialNetwork> Create(const std::string& host);
    /// Gives up the requests under way within milliseconds and ends the client's thread.
    ~HttpSocialNetwork() override;
    HttpSocialNetwork(const HttpSocialNetwork&) = delete;
    HttpSocialNetwork& operator=(const HttpSocialNetwork&) = delete;

    [[nodiscard]] std::unique_ptr<SocialNetworkSession> MakeSession(
        const SocialNetworkCredentials& credentials,
        SocialNetworkSessionDelegate& delegate) override;
    /// Hands the reports that came to the delegates of the sessions still there. Once a frame.
    void Pump() override { (void)m_reports.RunPending(); }

    /// The reply body decoded as the delegates read it: an array of objects as rows (their
    /// numbers and strings as text; other elements left out, at most MAX_ROWS), a string,
    /// number or truth value as text; false for an error object (code and message set) or a
    /// body that is not JSON (code -1). Any thread.
    [[nodiscard]] static bool DecodeReply(const std::string& body, SocialNetworkResult& out,
                                          int& code, std::string& message);

private:
    explicit HttpSocialNetwork(std::string host);

    std::string m_host;
    std::atomic<bool> m_keepGoing{true};
    /// Declared before the work: the thread posts into it until it is joined.
    TavlinkMainThreadQueue m_reports;
    std::unique_ptr<TavlinkBackgroundWork> m_work;
};
