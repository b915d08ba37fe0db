#pragma once

#include <cstddef>

/// The side of a request that a socket reads the request from and hands the reply to.
class OrbnetSocketObserver
{
public:
    /// The bytes to send; valid until the request ends.
    [[nodiscard]] virtual const char* GetRequestData() const = 0;
    [[nodiscard]] virtual std::size_t GetRequestLength() const = 0;
    /// The complete reply body (count bytes, not NUL-terminated); the data is copied.
    virtual void SetResponseData(const char* data, std::size_t count) = 0;
    /// The body bytes received so far.
    virtual void SetResponseLen(std::size_t count) = 0;

protected:
    ~OrbnetSocketObserver() = default;
};
