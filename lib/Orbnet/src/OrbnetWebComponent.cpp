// The request cycle of every component. Replies are read by length, never past their end, and
// the encoded request is percent-encoded before it reaches the query. Only a reply with a 2xx
// status whose body names itself and says "s" or "e" is an answer; anything else fails its
// request with one log line, so no caller waits for an answer that will never come.
#include "Orbnet/OrbnetWebComponent.h"

#include "Orbnet/OrbnetClock.h"
#include "Orbnet/OrbnetHttp.h"
#include "Orbnet/OrbnetObserver.h"
#include "Orbnet/OrbnetPort.h"
#include "Orbnet/OrbnetRequestText.h"
#include "Orbnet/OrbnetSereverConfig.h"
#include "Orbnet/OrbnetUrl.h"
#include "Orbnet/SSEncDec.h"

#include <climits>
#include <cstring>

OrbnetWebComponent::OrbnetWebComponent(const OrbnetSettings& settings) : m_settings(settings) {}

OrbnetWebComponent::~OrbnetWebComponent()
{
    Cancel();
}

void OrbnetWebComponent::CreateHttp(const char* version)
{
    m_http = std::make_unique<OrbnetHttp>(version, m_settings);
}

int OrbnetWebComponent::LoadConfig()
{
    m_url = OrbnetSereverConfig::GetOrbnetURL();
    m_version = OrbnetSereverConfig::GetPhpVer();
    m_qgi = OrbnetSereverConfig::GetQgi();
    OrbnetUrlParts parts;
    if (!SplitServiceUrl(m_url, parts) || !SSEncDec_IsValidAlphabet(m_settings.alphabet))
    {
        OB_DEBUG_OUT("[OrbnetWebComponent] no usable service URL or alphabet \n");
        m_host.clear();
        m_path.clear();
        return 0;
    }
    m_host = parts.authority;
    m_path = parts.path;
    return 1;
}

int OrbnetWebComponent::StartGet(const char* text, bool withVersion)
{
    char functionId[OB_API_ITOA_BUFFER_BYTES] = {};
    const bool hasId =
        text != nullptr && OB_API_PARSE_DATA(text, functionId, sizeof(functionId), 1, '|') >= 0;
    if (!hasId || std::strlen(text) > OrbnetRequestText::MAX_BYTES ||
        !SSEncDec_IsValidAlphabet(m_settings.alphabet) || m_http == nullptr)
    {
        OB_DEBUG_OUT("[OrbnetWebComponent] request refused \n");
        Cancel();
        return 0;
    }
    std::string blob = SSEncDec_String2Blob(text, m_settings.alphabet);
    std::string query = "b=" + OrbnetPercentEncode(blob);
    OB_API_WIPE(blob);
    m_enable = true;
    m_pendingFunctionId = OB_API_ATOI(functionId);
    m_sendTime = OrbnetNowMs(m_settings.clock);
    m_timed = true;
    m_cursor = nullptr;
    m_replyEnd = nullptr;
    // A refused URL or query ends the request in the error state: the next Update reports it.
    (void)(withVersion ? m_http->sendByGet(m_url.c_str(), query.c_str())
                       : m_http->sendByGetWithNoVer(m_url.c_str(), query.c_str()));
    // The request may carry a password; the HTTP client's copy is the only one kept.
    OB_API_WIPE(query);
    return 1;
}

int OrbnetWebComponent::SendByGet(const char* text)
{
    if (m_settings.closeRequestWithBar && text != nullptr && *text != '\0' &&
        text[std::strlen(text) - 1] != '|')
    {
        return StartGet((std::string(text) + '|').c_str(), true);
    }
    return StartGet(text, true);
}

int OrbnetWebComponent::SendByPost(const char* text)
{
    if (text == nullptr || m_http == nullptr || !SSEncDec_IsValidAlphabet(m_settings.alphabet))
    {
        OB_DEBUG_OUT("[OrbnetWebComponent] post refused \n");
        Cancel();
        return 0;
    }
    char functionId[OB_API_ITOA_BUFFER_BYTES] = {};
    const bool hasId = OB_API_PARSE_DATA(text, functionId, sizeof(functionId), 1, '|') >= 0;
    m_enable = true;
    m_timed = m_settings.timeOutPosts;
    m_sendTime = OrbnetNowMs(m_settings.clock);
    m_pendingFunctionId = hasId ? OB_API_ATOI(functionId) : -1;
    m_cursor = nullptr;
    m_replyEnd = nullptr;
    const std::string body =
        "b=" + OrbnetPercentEncode(SSEncDec_String2Blob(text, m_settings.alphabet));
    (void)m_http->sendByPost(m_url.c_str(), body.c_str());
    return 1;
}

int OrbnetWebComponent::SendRequest(const OrbnetRequestText& request)
{
    if (request.IsRefused())
    {
        ReportFailure(request.GetFunctionId(), REFUSED_CODE);
        return 0;
    }
    return SendByGet(request.GetText().c_str());
}

void OrbnetWebComponent::Cancel()
{
    m_enable = false;
    m_cursor = nullptr;
    m_replyEnd = nullptr;
    if (m_http != nullptr)
    {
        m_http->Cancel();
    }
    m_sendTime = 0;
    m_timed = false;
    m_pendingFunctionId = -1;
}

OrbnetWebComponent::RequestEnd OrbnetWebComponent::AdvanceRequest(int& functionId)
{
    functionId = m_pendingFunctionId;
    if (!m_enable || m_http == nullptr)
    {
        return RequestEnd::NONE;
    }
    m_http->UpdateRequest();
    if (m_http->IsInProgress())
    {
        if ((!m_http->IsSendByPost() || m_settings.timeOutPosts) && m_timed &&
            OrbnetElapsedMs(m_sendTime, OrbnetNowMs(m_settings.clock)) > ORBNET_REQUEST_TIMEOUT_MS)
        {
            Cancel();
            return RequestEnd::TIMED_OUT;
        }
        return RequestEnd::NONE;
    }
    m_enable = false;
    if (m_http->IsErrorOccurred())
    {
        Cancel();
        return RequestEnd::NETWORK_ERROR;
    }
    const int status = m_http->GetStatusCode();
    if (status < FIRST_SUCCESS_STATUS || status > LAST_SUCCESS_STATUS)
    {
        OB_DEBUG_OUT("[OrbnetWebComponent] reply %d refused: HTTP status %d \n", functionId,
                     status);
        Cancel();
        return RequestEnd::NETWORK_ERROR;
    }
    OnUpdateParse();
    return RequestEnd::NONE;
}

void OrbnetWebComponent::ReportEnd(RequestEnd end, int functionId)
{
    if (m_observer == nullptr)
    {
        return;
    }
    if (end == RequestEnd::TIMED_OUT)
    {
        m_observer->OnRequestTimeout(functionId);
    }
    else if (end == RequestEnd::NETWORK_ERROR)
    {
        m_observer->OnNetworkError();
    }
}

void OrbnetWebComponent::Update()
{
    int functionId = -1;
    const RequestEnd end = AdvanceRequest(functionId);
    ReportEnd(end, functionId);
}

int OrbnetWebComponent::OnUpdateParse()
{
    const char* reply = m_http->GetResponse();
    const std::size_t length = m_http->GetResponseLen();
    if (reply == nullptr || length == 0)
    {
        ReportEnd(RequestEnd::NETWORK_ERROR, -1);
        return 1;
    }
    if (HasOverlongField(std::string_view(reply, length)))
    {
        OB_DEBUG_OUT("[OrbnetWebComponent] reply %d refused: a field is longer than %d \n",
                     m_pendingFunctionId, static_cast<int>(m_settings.maxReplyFieldChars));
        ReportFailure(m_pendingFunctionId, MISSING_FIELDS_CODE);
        return 1;
    }
    m_cursor = reply;
    m_replyEnd = reply + length;
    std::string token;
    const char marker = *GetNextResponseToken(token);
    const bool knownMarker = token == "f" || token == "g";
    const int id = GetNextResponseIntToken();
    if (!knownMarker || IsNextResponseStringToken("r") == 0)
    {
        OB_DEBUG_OUT("[OrbnetWebComponent] reply %d refused: no reply header \n",
                     m_pendingFunctionId);
        ReportEnd(RequestEnd::NETWORK_ERROR, -1);
        return 1;
    }
    const int functionId = GetFunctionID(marker, id);
    GetNextResponseToken(token);
    if (token == "s")
    {
        OnUpdateSuccess(functionId);
    }
    else if (token == "e")
    {
        OnUpdateFailure(functionId);
    }
    else
    {
        OB_DEBUG_OUT("[OrbnetWebComponent] reply %d refused: no status \n", functionId);
        ReportFailure(functionId, MISSING_FIELDS_CODE);
    }
    return 1;
}

int OrbnetWebComponent::OnUpdateSuccess(int functionId)
{
    if (m_observer != nullptr)
    {
        m_observer->OnRequestSuccess(functionId, m_cursor, static_cast<int>(RemainingReply()));
    }
    return 1;
}

int OrbnetWebComponent::OnUpdateFailure(int functionId)
{
    ReportFailure(functionId, GetNextResponseIntToken());
    return 1;
}

void OrbnetWebComponent::ReportFailure(int functionId, int code)
{
    if (m_observer != nullptr)
    {
        m_observer->OnRequestFailure(functionId, code);
    }
}

bool OrbnetWebComponent::HasOverlongField(std::string_view reply) const
{
    const std::size_t limit = m_settings.maxReplyFieldChars;
    if (limit == 0)
    {
        return false;
    }
    std::size_t start = 0;
    while (start <= reply.size())
    {
        const std::size_t bar = reply.find('|', start);
        const std::size_t end = bar != std::string_view::npos ? bar : reply.size();
        if (end - start > limit)
        {
            return true;
        }
        start = end + 1;
    }
    return false;
}

std::string_view OrbnetWebComponent::RemainingReplyText() const
{
    return m_cursor != nullptr ? std::string_view(m_cursor, RemainingReply()) : std::string_view();
}

std::size_t OrbnetWebComponent::RemainingReply() const
{
    return m_cursor != nullptr ? static_cast<std::size_t>(m_replyEnd - m_cursor) : 0;
}

const char* OrbnetWebComponent::GetNextResponseToken(std::string& destination)
{
    destination.clear();
    if (m_cursor == nullptr)
    {
        return destination.c_str();
    }
    const void* bar = std::memchr(m_cursor, '|', RemainingReply());
    const char* end = bar != nullptr ? static_cast<const char*>(bar) : m_replyEnd;
    destination.assign(m_cursor, end);
    m_cursor = end < m_replyEnd ? end + 1 : m_replyEnd;
    return destination.c_str();
}

int OrbnetWebComponent::GetNextResponseIntToken()
{
    std::string token;
    return OB_API_ATOI(GetNextResponseToken(token));
}

int OrbnetWebComponent::IsNextResponseStringToken(const char* text)
{
    std::string token;
    GetNextResponseToken(token);
    return text != nullptr && token == text ? 1 : 0;
}

int OrbnetWebComponent::GetFunctionID(char marker, int id)
{
    if (marker == 'f')
    {
        return id;
    }
    // The id comes from a reply: one that cannot be moved past 500 names no function.
    return marker == 'g' && id <= INT_MAX - 500 ? id + 500 : -1;
}
