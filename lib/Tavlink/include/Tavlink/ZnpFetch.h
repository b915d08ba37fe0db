#pragma once

#include "Orbnet/OrbnetSettings.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

/// The outcome of one request to the promotion service.
struct ZnpReply
{
    /// A complete reply came.
    bool received = false;
    /// Its status code (0 without one).
    int status = 0;
    std::string body;
};

/// The largest reply body taken from the promotion service, in bytes.
inline constexpr std::size_t ZNP_MAX_REPLY_BYTES = 16u * 1024u * 1024u;

/// How long a request to the promotion service may wait for its whole reply.
struct ZnpFetchTime
{
    std::uint32_t timeoutMs = ORBNET_REQUEST_TIMEOUT_MS;
    /// Not owned; null: the monotonic clock.
    const OrbnetClock* clock = nullptr;
    /// The clock's reading the time counts from; none: when the fetch begins.
    std::optional<std::uint64_t> startMs;
    /// Not owned; null: none. Once it reads false the fetch is given up within a few
    /// milliseconds (a quit, a signal or a closed page ends the downloads at once).
    const std::atomic<bool>* keepGoing = nullptr;
};

/// Fetches url ("http://host:port/path?query") with a GET, or a form POST of *postBody, and
/// waits for the reply on the calling thread, at most time.timeoutMs from its start. A refused
/// address, a failed fetch, a reply not complete in time or a fetch given up gives received
/// false. Any thread
/// (each call has its own client).
[[nodiscard]] ZnpReply ZnpFetch(const std::string& url, const std::string* postBody,
                                const ZnpFetchTime& time = {});
