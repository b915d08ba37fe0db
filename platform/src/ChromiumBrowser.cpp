#include "platform/ChromiumBrowser.h"

#include "ChromiumConnection.h"
#include "ChromiumWebView.h"
#include "DevToolsPipe.h"

#include "base/Log.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <unistd.h>

namespace platform
{
namespace
{

/// The browser's switches: headless, its debugging channel on descriptors 3 and 4, and nothing
/// that talks to the outside on its own. No address but the loopback ones resolves, and WebRTC
/// gathers no candidate of its own: no UDP but through a proxy (there is none), no mDNS names.
const std::vector<std::string> BROWSER_SWITCHES = {
    "--headless",
    "--remote-debugging-pipe",
    "--no-first-run",
    "--no-default-browser-check",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-extensions",
    "--disable-default-apps",
    "--disable-breakpad",
    "--disable-domain-reliability",
    "--disable-client-side-phishing-detection",
    // The browser reads only the last of these switches: one list.
    "--disable-features=Translate,OptimizationHints,MediaRouter,AutofillServerCommunication,"
    "WebRtcHideLocalIpsWithMdns",
    "--webrtc-ip-handling-policy=disable_non_proxied_udp",
    "--metrics-recording-only",
    "--no-pings",
    "--mute-audio",
    "--disable-gpu",
    "--hide-scrollbars",
    "--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE localhost , EXCLUDE 127.0.0.1 , EXCLUDE [::1]",
};
constexpr const char* FIRST_PAGE = "about:blank";
constexpr int CLOSE_GRACE_MS = 2000;

class ChromiumFactory : public WebViewFactory
{
public:
    explicit ChromiumFactory(const ChromiumOptions& options)
        : m_connection(m_pipe, options.commandTimeoutMs), m_maxPageBytes(options.maxPageBytes)
    {
    }
    ~ChromiumFactory() override
    {
        (void)m_connection.Post("Browser.close", nlohmann::json::object(), "", nullptr);
        m_pipe.Stop(CLOSE_GRACE_MS);
    }
    ChromiumFactory(const ChromiumFactory&) = delete;
    ChromiumFactory& operator=(const ChromiumFactory&) = delete;

    bool Start(const ChromiumOptions& options)
    {
        std::vector<std::string> switches = BROWSER_SWITCHES;
        const std::vector<std::string> sandbox = ChromiumSandboxSwitches(geteuid());
        switches.insert(switches.end(), sandbox.begin(), sandbox.end());
        switches.emplace_back(FIRST_PAGE);
        if (!m_pipe.Start(options.executable, switches))
        {
            return false;
        }
        Log(sandbox.empty() ? "web view: the browser runs in its sandbox"
                            : "web view: the browser runs without its sandbox (this "
                              "process runs as root, which the sandbox refuses)",
            LogLevel::Information);
        nlohmann::json version;
        return m_connection.Call("Browser.getVersion", nlohmann::json::object(), "", version,
                                 options.startTimeoutMs);
    }

    std::unique_ptr<WebView> createWebView(int widthPx, int heightPx) override
    {
        auto view =
            std::make_unique<ChromiumWebView>(m_connection, widthPx, heightPx, m_maxPageBytes);
        if (!view->Ready())
        {
            Log("web view: the browser cannot open a page", LogLevel::Error);
            return nullptr;
        }
        return view;
    }

    bool pump() override { return m_connection.Pump(); }

private:
    DevToolsPipe m_pipe;
    ChromiumConnection m_connection;
    std::size_t m_maxPageBytes;
};

bool IsLoopbackIpv4(const std::string& host)
{
    int parts = 0;
    int first = -1;
    const char* cursor = host.data();
    const char* const end = host.data() + host.size();
    while (cursor < end)
    {
        int value = -1;
        const auto [next, error] = std::from_chars(cursor, end, value);
        if (error != std::errc() || next == cursor || next - cursor > 3 || value < 0 ||
            value > 255 || (next != end && *next != '.'))
        {
            return false;
        }
        if (parts++ == 0)
        {
            first = value;
        }
        cursor = next == end ? end : next + 1;
    }
    return parts == 4 && first == 127 && host.back() != '.';
}

}  // namespace

bool IsLoopbackAddress(const std::string& url)
{
    const std::size_t colon = url.find(':');
    if (colon == std::string::npos)
    {
        return false;
    }
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (scheme == "about" || scheme == "data" || scheme == "blob")
    {
        return true;
    }
    if ((scheme != "http" && scheme != "https" && scheme != "ws" && scheme != "wss") ||
        url.compare(colon, 3, "://") != 0)
    {
        return false;
    }
    const std::size_t hostStart = colon + 3;
    const std::size_t authorityEnd = std::min(url.find_first_of("/?#\\", hostStart), url.size());
    std::string authority = url.substr(hostStart, authorityEnd - hostStart);
    const std::size_t at = authority.rfind('@');
    if (at != std::string::npos)
    {
        authority.erase(0, at + 1);
    }
    std::string host;
    if (!authority.empty() && authority[0] == '[')
    {
        const std::size_t close = authority.find(']');
        host = close == std::string::npos ? "" : authority.substr(0, close + 1);
    }
    else
    {
        host = authority.substr(0, authority.find(':'));
    }
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return host == "localhost" || host == "[::1]" || IsLoopbackIpv4(host);
}

std::vector<std::string> ChromiumSandboxSwitches(uid_t effectiveUid)
{
    if (effectiveUid == 0)
    {
        return {"--no-sandbox"};
    }
    return {};
}

std::unique_ptr<WebViewFactory> LaunchChromium(const ChromiumOptions& options)
{
    auto factory = std::make_unique<ChromiumFactory>(options);
    if (!factory->Start(options))
    {
        return nullptr;
    }
    return factory;
}

}  // namespace platform
