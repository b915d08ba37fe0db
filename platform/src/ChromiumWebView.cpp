#include "ChromiumWebView.h"

#include "ChromiumConnection.h"
#include "platform/ChromiumBrowser.h"

#include "Tavlink/Base64.h"
#include "ferrix/os/Printer.h"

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

ChromiumWebView::ChromiumWebView(ChromiumConnection& connection, int widthPx, int heightPx)
    : m_connection(connection)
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
        !tavlink::Base64Decode(Text(result, "data"), bytes))
    {
        return false;
    }
    out.assign(bytes.begin(), bytes.end());
    return true;
}

void ChromiumWebView::OnEvent(const std::string& method, const nlohmann::json& params)
{
    if (method == "Fetch.requestPaused")
    {
        OnRequestPaused(params);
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

void ChromiumWebView::OnAnswer(const nlohmann::json& answer)
{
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
    ferrix::os::Printer::logf(ferrix::ELL_WARNING, "web view: load failed: %s", failure.c_str());
    if (m_delegate != nullptr)
    {
        m_delegate->didFailLoad(*this, failure);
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
    // A local file (a page of the bundle) may be a page's own document, nothing else.
    const bool localFile = url.rfind("file://", 0) == 0;
    const bool ownDocument =
        Text(params, "resourceType") == "Document" && Text(params, "frameId") == m_targetId;
    if (!IsLoopbackAddress(url) && !(localFile && ownDocument))
    {
        ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                  "web view: refused an address outside this machine: %s",
                                  url.c_str());
        Continue(requestId, OFF_MACHINE);
        return;
    }
    if (!ownDocument || m_delegate == nullptr)
    {
        Continue(requestId, nullptr);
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
    Continue(requestId, allow ? nullptr : REFUSED);
    if (allow && m_delegate != nullptr)
    {
        m_url = url;
        // Last: the delegate may close this page.
        m_delegate->didStartLoad(*this);
    }
}

}  // namespace platform
