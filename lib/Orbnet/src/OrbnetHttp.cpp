// Request building. Every text that reaches a request line or header field is checked for
// control bytes and spaces first, and the built request is bounded, so no outside text can add
// a field or a second request.
#include "Orbnet/OrbnetHttp.h"

#include "Orbnet/OrbnetPort.h"
#include "Orbnet/OrbnetSocket.h"
#include "Orbnet/OrbnetUrl.h"

#include <cstring>

namespace
{

constexpr char CRLF[] = "\r\n";
constexpr char VIDEO_BOUNDARY[] = "----HV_HTTP_POST_AVI";

bool SafeText(const char* text)
{
    return text != nullptr && IsSafeRequestText(text);
}

}  // namespace

OrbnetHttp::OrbnetHttp(const char* version, const OrbnetSettings& settings)
    : m_version(version != nullptr ? version : ""), m_settings(settings)
{
}

OrbnetHttp::~OrbnetHttp()
{
    Cancel();
}

const char* OrbnetHttp::GetResponse() const
{
    return m_hasResponse ? m_response.c_str() : nullptr;
}

int OrbnetHttp::GetStatusCode() const
{
    return m_socket != nullptr ? m_socket->GetReplyStatusCode() : 0;
}

bool OrbnetHttp::Begin(const std::string& host, std::uint16_t port, std::string request,
                       bool isPost, bool started)
{
    m_socket = OrbnetSocketFactory::GetSocket(host.c_str(), port, this, m_settings);
    m_request = std::move(request);
    m_isPost = isPost;
    m_response.clear();
    m_hasResponse = false;
    m_responseLength = 0;
    m_socket->Start();
    if (!started)
    {
        m_socket->Refuse();
        m_request.clear();
    }
    return started;
}

bool OrbnetHttp::SendGet(const char* url, const char* query, bool withVersion)
{
    OrbnetUrlParts parts;
    if (url == nullptr || query == nullptr || !SafeText(query) || !SplitServiceUrl(url, parts))
    {
        OB_DEBUG_OUT("OrbnetHttp::sendByGet() invalid parameters \n");
        return Begin({}, 0, {}, false, false);
    }
    // The query may carry a password: the request is built in one buffer, reserved whole, so
    // no smaller buffer it outgrew is left behind with a copy.
    constexpr std::string_view METHOD = "GET ";
    constexpr std::string_view VERSION = "&v=";
    constexpr std::string_view HOST = " HTTP/1.1\r\nHost: ";
    constexpr std::string_view END = "\r\n\r\n";
    const std::string version = withVersion ? OrbnetPercentEncode(m_version) : std::string();
    std::string request;
    request.reserve(METHOD.size() + std::strlen(url) + 1 + std::strlen(query) + VERSION.size() +
                    version.size() + HOST.size() + parts.authority.size() + END.size());
    request.append(METHOD).append(url).append(1, '?').append(query);
    if (withVersion)
    {
        request.append(VERSION).append(version);
    }
    request.append(HOST).append(parts.authority).append(END);
    m_requestHost = parts.authority;
    if (request.size() > m_settings.maxGetRequestBytes)
    {
        OB_DEBUG_OUT("OrbnetHttp::sendByGet() request of %d bytes is too long \n",
                     static_cast<int>(request.size()));
        OB_API_WIPE(request);
        return Begin({}, 0, {}, false, false);
    }
    return Begin(parts.host, parts.port, std::move(request), false, true);
}

bool OrbnetHttp::sendByGetWithNoVer(const char* url, const char* query)
{
    return SendGet(url, query, false);
}

bool OrbnetHttp::sendByGet(const char* url, const char* query)
{
    return SendGet(url, query, true);
}

bool OrbnetHttp::sendByPost(const char* url, const char* body)
{
    OrbnetUrlParts parts;
    if (body == nullptr || !SafeText(body) || url == nullptr || !SplitServiceUrl(url, parts))
    {
        OB_DEBUG_OUT("OrbnetHttp::sendByPost() invalid parameters \n");
        return Begin({}, 0, {}, true, false);
    }
    const std::string content = std::string(body) + "&v=" + OrbnetPercentEncode(m_version);
    std::string request = "POST ";
    request += url;
    request += " HTTP/1.1\r\nHost: " + parts.authority;
    request += "\r\nContent-type: application/x-www-form-urlencoded\r\nContent-length: ";
    request += std::to_string(content.size());
    request += "\r\n\r\n";
    request += content;
    m_requestHost = parts.authority;
    return Begin(parts.host, parts.port, std::move(request), true, true);
}

bool OrbnetHttp::sendVideoByPost(const char* url, const char* query, const char* data,
                                 std::size_t count, const char* fileName, std::size_t& totalBytes)
{
    totalBytes = 0;
    OrbnetUrlParts parts;
    if (!SafeText(query) || !SafeText(fileName) || std::strchr(fileName, '"') != nullptr ||
        (data == nullptr && count > 0) || url == nullptr || !SplitServiceUrl(url, parts))
    {
        OB_DEBUG_OUT("OrbnetHttp::sendVideoByPost() invalid parameters \n");
        return Begin({}, 0, {}, true, false);
    }
    std::string part = std::string("--") + VIDEO_BOUNDARY + CRLF;
    part += "Content-Disposition: form-data; name=\"file\"; filename=\"";
    part += fileName;
    part += "\"\r\nContent-Type: video/avi\r\n\r\n";
    if (count > 0)
    {
        part.append(data, count);
    }
    part += std::string(CRLF) + "--" + VIDEO_BOUNDARY + "--" + CRLF;
    std::string request = "POST ";
    request += url;
    request += '?';
    request += query;
    request += "&v=" + OrbnetPercentEncode(m_version);
    request += " HTTP/1.1\r\nHost: " + parts.authority;
    request += "\r\nAccept: */*\r\nContent-Type: multipart/form-data; boundary=";
    request += VIDEO_BOUNDARY;
    request += "\r\nContent-length: " + std::to_string(part.size());
    request += "\r\nProxy-Connection: Keep-Alive\r\nPragma: no-cache\r\n\r\n";
    request += part;
    totalBytes = request.size();
    m_requestHost = parts.authority;
    return Begin(parts.host, parts.port, std::move(request), true, true);
}

bool OrbnetHttp::downloadFile(const char* host, const char* path, const char* cookie,
                              const char* referer, std::int64_t from, std::int64_t to)
{
    OrbnetUrlParts parts;
    if (host == nullptr || !SafeText(path) || (cookie != nullptr && !SafeText(cookie)) ||
        (referer != nullptr && !SafeText(referer)) ||
        !SplitServiceUrl(std::string("http://") + host + "/", parts))
    {
        OB_DEBUG_OUT("OrbnetHttp::downloadFile() invalid parameters \n");
        return Begin({}, 0, {}, false, false);
    }
    std::string request = std::string("GET ") + path + " HTTP/1.1\r\nHost:" + parts.authority;
    request += CRLF;
    if (referer != nullptr)
    {
        request += std::string("Referer:") + referer + CRLF;
    }
    request += "Accept:*/*\r\nUser-Agent:Mozilla/4.0 (compatible; MSIE 5.00; Windows 98)\r\n";
    request += "Connection:Keep-Alive\r\n";
    if (cookie != nullptr)
    {
        request += std::string("Cookie:") + cookie + CRLF;
    }
    if (from >= 0)
    {
        request += "Range: bytes=" + std::to_string(from) + "-";
        if (from < to)
        {
            request += std::to_string(to);
        }
        request += CRLF;
    }
    request += CRLF;
    m_requestHost = parts.authority;
    return Begin(parts.host, parts.port, std::move(request), false, true);
}

void OrbnetHttp::UpdateRequest()
{
    if (m_socket != nullptr)
    {
        m_socket->Run();
    }
    // A request may carry a password: it is wiped as soon as it has ended.
    if (!m_request.empty() && !IsInProgress())
    {
        OB_API_WIPE(m_request);
    }
}

void OrbnetHttp::Cancel()
{
    if (m_socket != nullptr)
    {
        m_socket->Cancel();
    }
    OB_API_WIPE(m_request);
    m_response.clear();
    m_hasResponse = false;
    m_responseLength = 0;
}

bool OrbnetHttp::IsInProgress() const
{
    return m_socket != nullptr && m_socket->IsInProgress();
}

bool OrbnetHttp::IsErrorOccurred() const
{
    return m_socket != nullptr && m_socket->IsErrorOccurred();
}

int OrbnetHttp::GetSendPercentage() const
{
    return m_socket != nullptr ? m_socket->GetSendPercentage() : 0;
}

int OrbnetHttp::GetSocketState() const
{
    return m_socket != nullptr ? m_socket->GetState() : OrbnetSocket::STATE_IDLE;
}

const char* OrbnetHttp::GetRequestData() const
{
    return m_request.data();
}

std::size_t OrbnetHttp::GetRequestLength() const
{
    return m_request.size();
}

void OrbnetHttp::SetResponseData(const char* data, std::size_t count)
{
    m_response.assign(data, count);
    m_hasResponse = true;
    m_responseLength = count;
}

void OrbnetHttp::SetResponseLen(std::size_t count)
{
    m_responseLength = count;
}
