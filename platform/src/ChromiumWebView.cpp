#include "ChromiumWebView.h"

#include "ChromiumConnection.h"
#include "platform/ChromiumBrowser.h"

#include "base/Log.h"
#include "base/OrbnetBase64.h"
#include "base/OrbnetUrlEncoding.h"

namespace platform
{
namespace
{

/// How a request ends: refused by the delegate (the page stays as it was), or for an address
/// off this machine (a failed load).
constexpr const char* REFUSED = "Aborted";
constexpr const char* OFF_MACHINE = "BlockedByClient";
/// The address of the browser's error page.
constexpr const char* ERROR_PAGE = "chrome-error:";
/// How the browser reports, as a security message of the page, a page's load of a local file it
/// refused by itself (before any request the delegate could see).
constexpr const char* LOCAL_FILE_REFUSED = "Not allowed to load local resource: ";

/// The text of a string member; "" when missing or not a string.
std::string Text(const nlohmann::json& object, const char* name)
{
    const auto found = object.find(name);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

/// The navigation type of the browser's reason for a page's own navigation.
NavigationType TypeOfReason(const std::string& reason)
{
    if (reason == "anchorClick")
    {
        return NavigationType::Link;
    }
    if (reason.rfind("formSubmission", 0) == 0)
    {
        return NavigationType::Form;
    }
    if (reason.empty())
    {
        return NavigationType::Other;
    }
    return NavigationType::Script;
}

}  // namespace

ChromiumWebView::ChromiumWebView(ChromiumConnection& connection, int widthPx, int heightPx,
                                 std::size_t maxPageBytes)
    : m_connection(connection), m_maxPageBytes(maxPageBytes)
{
    nlohmann::json result;
    if (!m_connection.Call("Target.createTarget", {{"url", "about:blank"}}, "", result))
    {
        return;
    }
    m_targetId = Text(result, "targetId");
    if (m_targetId.empty() ||
        !m_connection.Call("Target.attachToTarget", {{"targetId", m_targetId}, {"flatten", true}},
                           "", result))
    {
        return;
    }
    const std::string sessionId = Text(result, "sessionId");
    if (sessionId.empty())
    {
        return;
    }
    m_connection.Attach(sessionId, this);
    const nlohmann::json everyRequest = {{"patterns", {{{"urlPattern", "*"}}}}};
    const nlohmann::json metrics = {
        {"width", widthPx}, {"height", heightPx}, {"deviceScaleFactor", 1}, {"mobile", false}};
    if (!m_connection.Call("Page.enable", nlohmann::json::object(), sessionId, result) ||
        !m_connection.Call("Log.enable", nlohmann::json::object(), sessionId, result) ||
        // Only the sizes of what arrives: the browser keeps no bodies for this channel.
        !m_connection.Call("Network.enable",
                           {{"maxTotalBufferSize", 0}, {"maxResourceBufferSize", 0}}, sessionId,
                           result) ||
        !m_connection.Call("Fetch.enable", everyRequest, sessionId, result) ||
        !m_connection.Call("Emulation.setDeviceMetricsOverride", metrics, sessionId, result))
    {
        m_connection.Forget(sessionId);
        return;
    }
    m_sessionId = sessionId;
}

ChromiumWebView::~ChromiumWebView()
{
    if (!m_sessionId.empty())
    {
        m_connection.Forget(m_sessionId);
    }
    if (!m_targetId.empty())
    {
        (void)m_connection.Post("Target.closeTarget", {{"targetId", m_targetId}}, "", nullptr);
    }
}

bool ChromiumWebView::loadUrl(const std::string& url)
{
    if (!Ready())
    {
        return false;
    }
    m_pendingReason.clear();
    m_postUrl.clear();
    return m_connection.Post("Page.navigate", {{"url", url}}, m_sessionId, this) >= 0;
}

bool ChromiumWebView::loadPost(const std::string& url, const std::string& body)
{
    if (!Ready())
    {
        return false;
    }
    // The browser navigates by GET; the paused request of this address becomes the POST.
    m_postUrl = url;
    m_postBody = body;
    m_pendingReason.clear();
    return m_connection.Post("Page.navigate", {{"url", url}}, m_sessionId, this) >= 0;
}

bool ChromiumWebView::loadHtml(const std::string& html)
{
    nlohmann::json result;
    return Ready() &&
           m_connection.Call("Page.setDocumentContent", {{"frameId", m_targetId}, {"html", html}},
                             m_sessionId, result);
}

std::string ChromiumWebView::evaluate(const std::string& script)
{
    // A new tab's blank document has no script context, and the browser would hold the
    // evaluation until the first document arrives, which may wait for this very caller.
    if (!Ready() || !m_committed || m_asking)
    {
        return "";
    }
    // Undefined names, null and thrown errors all read as an empty text.
    const std::string expression = "(function(){try{var v=(" + script +
                                   ");return v===undefined||v===null?'':String(v);}"
                                   "catch(e){return '';}})()";
    nlohmann::json result;
    if (!m_connection.Call("Runtime.evaluate",
                           {{"expression", expression}, {"returnByValue", true}}, m_sessionId,
                           result))
    {
        return "";
    }
    const auto value = result.find("result");
    return value != result.end() && value->is_object() ? Text(*value, "value") : std::string();
}

void ChromiumWebView::stopLoading()
{
    if (Ready())
    {
        (void)m_connection.Post("Page.stopLoading", nlohmann::json::object(), m_sessionId, nullptr);
    }
}

void ChromiumWebView::reload()
{
    if (Ready())
    {
        m_pendingReason = "reload";
        (void)m_connection.Post("Page.reload", nlohmann::json::object(), m_sessionId, this);
    }
}

bool ChromiumWebView::goBack()
{
    nlohmann::json history;
    if (!Ready() || !m_connection.Call("Page.getNavigationHistory", nlohmann::json::object(),
                                       m_sessionId, history))
    {
        return false;
    }
    const auto index = history.find("currentIndex");
    const auto entries = history.find("entries");
    if (index == history.end() || !index->is_number_integer() || entries == history.end() ||
        !entries->is_array())
    {
        return false;
    }
    const int current = index->get<int>();
    if (current < 1 || static_cast<std::size_t>(current) > entries->size())
    {
        return false;
    }
    const nlohmann::json& entry = (*entries)[static_cast<std::size_t>(current - 1)];
    const auto entryId = entry.find("id");
    if (entryId == entry.end() || !entryId->is_number_integer())
    {
        return false;
    }
    m_pendingReason = "historyNavigation";
    nlohmann::json result;
    return m_connection.Call("Page.navigateToHistoryEntry", {{"entryId", *entryId}}, m_sessionId,
                             result);
}

void ChromiumWebView::tap(int xPx, int yPx)
{
    if (!Ready())
    {
        return;
    }
    m_tapped = true;
    nlohmann::json result;
    for (const char* type : {"mousePressed", "mouseReleased"})
    {
        if (!m_connection.Call(
                "Input.dispatchMouseEvent",
                {{"type", type}, {"x", xPx}, {"y", yPx}, {"button", "left"}, {"clickCount", 1}},
                m_sessionId, result))
        {
            return;
        }
    }
}

bool ChromiumWebView::screenshotPng(std::vector<std::uint8_t>& out)
{
    nlohmann::json result;
    std::string bytes;
    if (!Ready() ||
        !m_connection.Call("Page.captureScreenshot", {{"format", "png"}}, m_sessionId, result) ||
        !OrbnetBase64Decode(Text(result, "data"), bytes))
    {
        return false;
    }
    out.assign(bytes.begin(), bytes.end());
    return true;
}

void ChromiumWebView::setScreencast(bool on)
{
    if (!Ready() || on == m_screencasting)
    {
        return;
    }
    m_screencasting = on;
    m_takesSinceAsked = 0;
    // The picture shown now comes first; a late answer to an earlier request is dropped.
    m_pictureRequest = 0;
    if (on && screenshotPng(m_frame))
    {
        m_newFrame = true;
    }
}

bool ChromiumWebView::takeFrame(std::vector<std::uint8_t>& png)
{
    // A headless browser paints no frames of its own: the next picture is asked for once the
    // last has arrived, every few takes, and comes during a later pump. A request the browser
    // dropped (its document went meanwhile) is asked again after a while; there is nothing to
    // picture before the first document.
    const int takesToAsk = m_pictureRequest == 0 ? TAKES_PER_PICTURE : TAKES_PER_LOST_PICTURE;
    if (m_screencasting && m_committed && ++m_takesSinceAsked >= takesToAsk)
    {
        m_takesSinceAsked = 0;
        m_pictureRequest =
            m_connection.Post("Page.captureScreenshot", {{"format", "png"}}, m_sessionId, this);
        m_pictureRequest = m_pictureRequest < 0 ? 0 : m_pictureRequest;
    }
    if (!m_newFrame)
    {
        return false;
    }
    m_newFrame = false;
    png.swap(m_frame);
    m_frame.clear();
    return true;
}

void ChromiumWebView::pressKey(int virtualKeyCode)
{
    if (!Ready())
    {
        return;
    }
    m_tapped = true;
    // Return also types its character, which is what sends a form.
    constexpr int RETURN_KEY = 13;
    nlohmann::json down = {{"type", virtualKeyCode == RETURN_KEY ? "keyDown" : "rawKeyDown"},
                           {"windowsVirtualKeyCode", virtualKeyCode}};
    if (virtualKeyCode == RETURN_KEY)
    {
        down["text"] = "\r";
        down["key"] = "Enter";
    }
    (void)m_connection.Post("Input.dispatchKeyEvent", down, m_sessionId, nullptr);
    (void)m_connection.Post("Input.dispatchKeyEvent",
                            {{"type", "keyUp"}, {"windowsVirtualKeyCode", virtualKeyCode}},
                            m_sessionId, nullptr);
}

void ChromiumWebView::typeText(const std::string& utf8)
{
    if (Ready() && !utf8.empty())
    {
        (void)m_connection.Post("Input.insertText", {{"text", utf8}}, m_sessionId, nullptr);
    }
}

void ChromiumWebView::serveLocal(const std::string& origin, LocalFiles files)
{
    m_localOrigin = origin;
    m_localFiles = std::move(files);
}

void ChromiumWebView::FulfilLocal(const std::string& requestId, const std::string& url)
{
    std::string path = url.substr(m_localOrigin.size());
    path = path.substr(0, path.find_first_of("?#"));
    std::string bytes;
    // Only plain relative names: no way out of the site's folder.
    const bool plain = path.find("..") == std::string::npos &&
                       path.find('%') == std::string::npos &&
                       path.find('\\') == std::string::npos && (path.empty() || path[0] != '/');
    const bool found = plain && m_localFiles != nullptr && m_localFiles(path, bytes);
    static constexpr std::pair<const char*, const char*> TYPES[] = {
        {".htm", "text/html; charset=utf-8"},
        {".html", "text/html; charset=utf-8"},
        {".css", "text/css"},
        {".js", "text/javascript"},
        {".jpg", "image/jpeg"},
        {".png", "image/png"},
        {".txt", "text/plain; charset=utf-8"}};
    std::string type = "application/octet-stream";
    for (const auto& [extension, mime] : TYPES)
    {
        const std::string end(extension);
        if (path.size() >= end.size() &&
            path.compare(path.size() - end.size(), end.size(), end) == 0)
        {
            type = mime;
        }
    }
    const nlohmann::json headers =
        nlohmann::json::array({{{"name", "Content-Type"}, {"value", type}}});
    (void)m_connection.Post("Fetch.fulfillRequest",
                            {{"requestId", requestId},
                             {"responseCode", found ? 200 : 404},
                             {"responseHeaders", headers},
                             {"body", OrbnetBase64Encode(bytes.data(), bytes.size())}},
                            m_sessionId, nullptr);
}

void ChromiumWebView::OnEvent(const std::string& method, const nlohmann::json& params)
{
    if (method == "Fetch.requestPaused")
    {
        OnRequestPaused(params);
    }
    else if (method == "Network.dataReceived")
    {
        OnDataReceived(params);
    }
    else if (method == "Log.entryAdded")
    {
        OnLogEntry(params);
    }
    else if (method == "Page.frameRequestedNavigation")
    {
        if (Text(params, "frameId") == m_targetId)
        {
            m_pendingReason = Text(params, "reason");
        }
    }
    else if (method == "Page.frameNavigated")
    {
        const auto frame = params.find("frame");
        if (frame != params.end() && frame->is_object() && Text(*frame, "id") == m_targetId)
        {
            m_url = Text(*frame, "url") + Text(*frame, "urlFragment");
            m_committed = true;
        }
    }
    else if (method == "Page.loadEventFired" && m_delegate != nullptr &&
             m_url.rfind(ERROR_PAGE, 0) != 0)
    {
        // The browser's own error page after a failed load is not a page of the site.
        // Last: the delegate may close this page.
        m_delegate->didFinishLoad(*this);
    }
}

void ChromiumWebView::OnDataReceived(const nlohmann::json& params)
{
    const auto length = params.find("dataLength");
    if (m_pageStopped || length == params.end() || !length->is_number_unsigned())
    {
        return;
    }
    // Until the page is stopped its bytes are at most the limit: no sum can wrap.
    const std::size_t bytes = length->get<std::size_t>();
    if (bytes <= m_maxPageBytes - m_pageBytes)
    {
        m_pageBytes += bytes;
        return;
    }
    m_pageStopped = true;
    Logf(LogLevel::Warning, "web view: stopped a page above %zu bytes: %s", m_maxPageBytes,
         OrbnetMaskSecrets(m_url).c_str());
    (void)m_connection.Post("Page.stopLoading", nlohmann::json::object(), m_sessionId, nullptr);
    if (m_delegate != nullptr)
    {
        // Last: the delegate may close this page.
        m_delegate->didFailLoad(*this, "page too large");
    }
}

void ChromiumWebView::OnLogEntry(const nlohmann::json& params)
{
    const auto entry = params.find("entry");
    if (entry == params.end() || !entry->is_object() || Text(*entry, "source") != "security")
    {
        return;
    }
    const std::string text = Text(*entry, "text");
    const std::string prefix = LOCAL_FILE_REFUSED;
    if (text.rfind(prefix, 0) == 0)
    {
        Logf(LogLevel::Warning, "web view: refused a local file: %s",
             OrbnetMaskSecrets(text.substr(prefix.size())).c_str());
    }
}

void ChromiumWebView::OnAnswer(const nlohmann::json& answer)
{
    const auto id = answer.find("id");
    if (m_pictureRequest != 0 && id != answer.end() && id->is_number_integer() &&
        id->get<int>() == m_pictureRequest)
    {
        OnPicture(answer);
        return;
    }
    std::string failure;
    const auto error = answer.find("error");
    const auto result = answer.find("result");
    if (error != answer.end() && error->is_object())
    {
        failure = Text(*error, "message");
    }
    else if (result != answer.end() && result->is_object())
    {
        failure = Text(*result, "errorText");
    }
    // A navigation the delegate refused ends as aborted: not a failure of the page.
    if (failure.empty() || failure == "net::ERR_ABORTED")
    {
        return;
    }
    Logf(LogLevel::Warning, "web view: load failed: %s", failure.c_str());
    if (m_delegate != nullptr)
    {
        m_delegate->didFailLoad(*this, failure);
    }
}

void ChromiumWebView::OnPicture(const nlohmann::json& answer)
{
    m_pictureRequest = 0;
    const auto result = answer.find("result");
    std::string bytes;
    if (m_screencasting && result != answer.end() && result->is_object() &&
        OrbnetBase64Decode(Text(*result, "data"), bytes))
    {
        m_frame.assign(bytes.begin(), bytes.end());
        m_newFrame = true;
    }
}

void ChromiumWebView::Answer(const std::string& requestId, const std::string& url, bool local,
                             bool ownDocument)
{
    if (ownDocument)
    {
        m_pageBytes = 0;
        m_pageStopped = false;
    }
    if (local)
    {
        FulfilLocal(requestId, url);
    }
    else if (ownDocument && !m_postUrl.empty() && url == m_postUrl)
    {
        m_postUrl.clear();
        const std::string body = std::move(m_postBody);
        m_postBody.clear();
        (void)m_connection.Post("Fetch.continueRequest",
                                {{"requestId", requestId},
                                 {"method", "POST"},
                                 {"postData", OrbnetBase64Encode(body.data(), body.size())}},
                                m_sessionId, nullptr);
    }
    else
    {
        Continue(requestId, nullptr);
    }
}

void ChromiumWebView::Continue(const std::string& requestId, const char* failure)
{
    if (failure == nullptr)
    {
        (void)m_connection.Post("Fetch.continueRequest", {{"requestId", requestId}}, m_sessionId,
                                nullptr);
    }
    else
    {
        (void)m_connection.Post("Fetch.failRequest",
                                {{"requestId", requestId}, {"errorReason", failure}}, m_sessionId,
                                nullptr);
    }
}

void ChromiumWebView::OnRequestPaused(const nlohmann::json& params)
{
    const std::string requestId = Text(params, "requestId");
    const auto request = params.find("request");
    const std::string url =
        request != params.end() && request->is_object() ? Text(*request, "url") : "";
    // Local content (pages of the bundle) comes only through the local site, never as files.
    const bool local = !m_localOrigin.empty() && url.rfind(m_localOrigin, 0) == 0;
    const bool ownDocument =
        Text(params, "resourceType") == "Document" && Text(params, "frameId") == m_targetId;
    if (!local && !IsLoopbackAddress(url))
    {
        Logf(LogLevel::Warning, "web view: refused an address outside this machine: %s",
             OrbnetMaskSecrets(url).c_str());
        Continue(requestId, OFF_MACHINE);
        return;
    }
    if (!ownDocument || m_delegate == nullptr)
    {
        Answer(requestId, url, local, ownDocument);
        return;
    }
    NavigationRequest navigation;
    navigation.url = url;
    navigation.type = TypeOfReason(m_pendingReason);
    navigation.userGesture = m_tapped;
    m_pendingReason.clear();
    m_tapped = false;
    m_asking = true;
    const bool allow = m_delegate->shouldStartLoad(*this, navigation);
    m_asking = false;
    if (allow)
    {
        Answer(requestId, url, local, ownDocument);
    }
    else
    {
        Continue(requestId, REFUSED);
    }
    if (allow && m_delegate != nullptr)
    {
        m_url = url;
        // Last: the delegate may close this page.
        m_delegate->didStartLoad(*this);
    }
}

}  // namespace platform
