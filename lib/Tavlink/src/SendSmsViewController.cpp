// The message composer. A selection link of the friends page is read as a query: its name and
// id are percent-decoded, and every value sent is percent-encoded again.
#include "Tavlink/SendSmsViewController.h"

#include "Orbnet/OrbnetUrl.h"
#include "Tavlink/ComposerHost.h"
#include "Tavlink/TavlinkAddress.h"
#include "Tavlink/TavlinkTexts.h"
#include "Tavlink/ZnpFetch.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace
{

constexpr const char* SEND_PATH = "/tavlink/messages/send-message";
constexpr const char* SENT_PATH = "/tavlink/messages/sent/iDelete=1";
constexpr const char* FRIENDS_PATH = "/tavlink/friends/?select=yes&udid=";
constexpr const char* SELECTION_PATH = "/tavlink/signal-back";

/// The text font's leading, and the width the text wraps within, in points.
constexpr int LINE_HEIGHT_PT = 21;
constexpr int TEXT_WIDTH_PT = 230;
constexpr int MAX_GROWN_LINES = 6;
constexpr PortalRect TEXT_BOX = {15, 4, 245, 52};
constexpr PortalRect TEXT_STRIP = {0, 204, 320, 60};

/// The lines text takes within the box's width (a last line feed starts one more).
int TextLines(std::string_view text)
{
    int lines = 0;
    std::size_t start = 0;
    while (start < text.size())
    {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const int width = TavlinkTextWidthPt(text.substr(start, end - start));
        lines += std::max(1, (width + TEXT_WIDTH_PT - 1) / TEXT_WIDTH_PT);
        start = end + 1;
    }
    return lines + (!text.empty() && text.back() == '\n' ? 1 : 0);
}

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y)
                      {
                          return std::tolower(static_cast<unsigned char>(x)) ==
                                 std::tolower(static_cast<unsigned char>(y));
                      });
}

}  // namespace

std::string MessageSendBody(const std::vector<std::string>& userIds, const std::string& text)
{
    std::string body;
    for (const std::string& id : userIds)
    {
        body += TavlinkFormField("user_id[]", id);
    }
    return body + TavlinkFormField("message", text);
}

SendSmsViewController::SendSmsViewController(ComposerHost& host, std::string udid)
    : m_host(host), m_udid(std::move(udid))
{
}

SendSmsViewController::~SendSmsViewController()
{
    if (m_myWebView != nullptr)
    {
        m_myWebView->setDelegate(nullptr);
    }
}

void SendSmsViewController::initArrays()
{
    m_open = true;
    m_names.clear();
    m_userIds.clear();
    m_bubbles.Clear();
    m_smsContentView.setText("");
    m_textBox = TEXT_BOX;
    m_textStrip = TEXT_STRIP;
    m_textScrolls = false;
    CloseFriends();
}

void SendSmsViewController::textViewDidChange()
{
    const std::string& text = m_smsContentView.text();
    if (text.empty())
    {
        return;
    }
    const int lines = TextLines(text);
    const int shown = (m_textBox.h - 10) / LINE_HEIGHT_PT;
    if (lines != shown && lines > 1 && lines <= MAX_GROWN_LINES)
    {
        m_textBox.h = lines * LINE_HEIGHT_PT + 10;
        m_textStrip.h = lines * LINE_HEIGHT_PT + 18;
        m_textStrip.y -= (lines - shown) * LINE_HEIGHT_PT;
    }
    m_textScrolls = lines > MAX_GROWN_LINES;
}

void SendSmsViewController::addTextFieldWithString(const std::string& name)
{
    m_bubbles.Add(name);
}

void SendSmsViewController::touchBubble(std::size_t index)
{
    if (index >= m_bubbles.bubbles().size())
    {
        return;
    }
    m_bubbles.RemoveAt(index);
    if (index < m_names.size())
    {
        m_names.erase(m_names.begin() + static_cast<std::ptrdiff_t>(index));
    }
    if (index < m_userIds.size())
    {
        m_userIds.erase(m_userIds.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

void SendSmsViewController::showFriends()
{
    if (!m_allowAddRecipients)
    {
        return;
    }
    if (m_myWebView == nullptr)
    {
        m_myWebView = m_host.MakeViewPage();
    }
    if (m_myWebView == nullptr)
    {
        return;
    }
    m_myWebView->setDelegate(this);
    if (!m_myWebView->loadUrl(m_host.ServiceAddress(FRIENDS_PATH + OrbnetPercentEncode(m_udid))))
    {
        return;
    }
    m_friendsShown = true;
    m_closeButtonShown = true;
    m_host.setBrowserActivity(true);
}

bool SendSmsViewController::shouldStartLoad(platform::WebView&,
                                            const platform::NavigationRequest& request)
{
    if (request.type != platform::NavigationType::Link)
    {
        return true;
    }
    // A tapped link is never loaded: it is the page's answer.
    const std::string selection = m_host.ServiceAddress(SELECTION_PATH);
    const std::string& url = request.url;
    const std::size_t question = url.find('?');
    if (!SameIgnoringCase(url, selection) && question != std::string::npos &&
        SameIgnoringCase(url.substr(0, question), selection))
    {
        const std::string query = url.substr(question + 1);
        const std::string name = TavlinkQueryValue(query, "user_name");
        const std::string id = TavlinkQueryValue(query, "user_id");
        if (!name.empty() && !id.empty())
        {
            addTextFieldWithString(name);
            m_names.push_back(name);
            m_userIds.push_back(id);
        }
        else
        {
            std::fprintf(stderr, "message composer: a selection without a name or an id\n");
        }
    }
    CloseFriends();
    return false;
}

void SendSmsViewController::didFinishLoad(platform::WebView&)
{
    m_host.setBrowserActivity(false);
    m_closeButtonShown = false;
}

void SendSmsViewController::didFailLoad(platform::WebView&, const std::string& reason)
{
    std::fprintf(stderr, "message composer: the friends page failed: %s\n", reason.c_str());
    m_host.setBrowserActivity(false);
}

void SendSmsViewController::cancelLoadFriends()
{
    CloseFriends();
}

void SendSmsViewController::CloseFriends()
{
    if (m_friendsShown)
    {
        m_myWebView->stopLoading();
        m_host.setBrowserActivity(false);
    }
    m_friendsShown = false;
    m_closeButtonShown = false;
}

void SendSmsViewController::done()
{
    const std::string& text = m_smsContentView.text();
    if (text.empty() || m_userIds.empty())
    {
        m_host.ShowViewAlert(
            TavlinkText(text.empty() ? TXT_EMPTY_MESSAGE : TXT_NO_RECIEPIENTS, m_host.language()));
        return;
    }
    m_host.RunInBackground(
        [url = m_host.ServiceAddress(SEND_PATH), body = MessageSendBody(m_userIds, text)]
        { return ZnpFetch(url, &body).received; },
        [this](bool)
        {
            // The sent messages show once the reply is in, even though the composer has closed.
            m_host.OpenPortalAddress(m_host.ServiceAddress(SENT_PATH), true);
        });
    m_open = false;
    CloseFriends();
}

void SendSmsViewController::cancel()
{
    m_open = false;
    CloseFriends();
}
