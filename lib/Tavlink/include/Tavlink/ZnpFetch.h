#pragma once

#include <cstddef>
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

/// Fetches url ("http://host:port/path?query") with a GET, or a form POST of *postBody, and
/// waits for the reply on the calling thread (up to the client's time-out). A refused address
/// or a failed fetch gives received false. Any thread (each call has its own client).
[[nodiscard]] ZnpReply ZnpFetch(const std::string& url, const std::string* postBody);
