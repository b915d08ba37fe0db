#pragma once

#include "Orbnet/OrbnetSettings.h"
#include "Orbnet/OrbnetSocketObserver.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class OrbnetSocket;

/// A small HTTP/1.1 client: writes one request at a time and lets its socket carry it out, one
/// step per UpdateRequest. A send operation that refuses its arguments ends the request in the
/// error state at once (IsErrorOccurred). Main thread only.
class OrbnetHttp : public OrbnetSocketObserver
{
public:
    /// version (sent as "&v=") may be null; settings give the limits and the clock.
    OrbnetHttp(const char* version, const OrbnetSettings& settings);
    virtual ~OrbnetHttp();
    OrbnetHttp(const OrbnetHttp&) = delete;
    OrbnetHttp& operator=(const OrbnetHttp&) = delete;

    /// The last complete reply body, NUL-terminated (null when none); owned here and valid until
    /// the next request or Cancel.
    [[nodiscard]] const char* GetResponse() const;
    [[nodiscard]] std::size_t GetResponseLen() const { return m_responseLength; }
    /// The status code of the last reply (200, 404, ...); 0 without one.
    [[nodiscard]] int GetStatusCode() const;

    /// GET url?query, with "&v=" and the percent-encoded version appended by sendByGet. The
    /// request line carries the absolute URL and the only header field is Host. False when a
    /// text is null or unsafe, the URL is not a service URL or the request is longer than the
    /// settings allow.
    [[nodiscard]] bool sendByGetWithNoVer(const char* url, const char* query);
    [[nodiscard]] bool sendByGet(const char* url, const char* query);
    /// POST of body with "&v=" and the version, as a form.
    [[nodiscard]] bool sendByPost(const char* url, const char* body);
    /// Multipart upload of count bytes as fileName; totalBytes gets the request's size.
    [[nodiscard]] bool sendVideoByPost(const char* url, const char* query, const char* data,
                                       std::size_t count, const char* fileName,
                                       std::size_t& totalBytes);
    /// GET of path on host, bytes from-to (to ignored unless above from; no range when from is
    /// negative). cookie and referer may be null.
    [[nodiscard]] bool downloadFile(const char* host, const char* path, const char* cookie,
                                    const char* referer, std::int64_t from, std::int64_t to);

    /// One step of the socket's state machine.
    void UpdateRequest();
    /// Closes the connection and drops request and reply.
    void Cancel();
    [[nodiscard]] bool IsInProgress() const;
    [[nodiscard]] bool IsErrorOccurred() const;
    [[nodiscard]] bool IsSendByPost() const { return m_isPost; }
    /// The host text of the last request.
    [[nodiscard]] const char* GetServerAddress() const { return m_requestHost.c_str(); }
    [[nodiscard]] int GetSendPercentage() const;
    /// The socket's state (OrbnetSocket::STATE_…), idle without a request.
    [[nodiscard]] int GetSocketState() const;

    // ---- Socket side ----

    [[nodiscard]] const char* GetRequestData() const override;
    [[nodiscard]] std::size_t GetRequestLength() const override;
    void SetResponseData(const char* data, std::size_t count) override;
    void SetResponseLen(std::size_t count) override;

private:
    bool SendGet(const char* url, const char* query, bool withVersion);
    /// Makes the socket for authority and starts it with request; refuses when started is false.
    bool Begin(const std::string& host, std::uint16_t port, std::string request, bool isPost,
               bool started);

    std::unique_ptr<OrbnetSocket> m_socket;
    std::string m_request;
    std::string m_response;
    bool m_hasResponse = false;
    std::size_t m_responseLength = 0;
    std::string m_version;
    std::string m_requestHost;
    bool m_isPost = false;
    OrbnetSettings m_settings;
};
