#pragma once

#include "Orbnet/OrbnetSettings.h"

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
};

/// Fetches url ("http://host:port/path?query") with a GET, or a form POST of *postBody, and
/// waits for the reply on the calling thread, at most time.timeoutMs from its start. A refused
/// address, a failed fetch or a reply not complete in time gives received false. Any thread
/// (each call has its own client).
[[nodiscard]] ZnpReply ZnpFetch(const std::string& url, const std::string* postBody,
                                const ZnpFetchTime& time = {});
