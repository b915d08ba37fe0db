#pragma once

#include "platform/WebView.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>

namespace platform
{

class ChromiumConnection;

/// One browser tab behind the WebView interface. Every document request of its main frame is
/// paused by the browser and handed to the delegate first (with the reason the page gave for it);
/// other requests only pass the loopback check. Main thread only.
class ChromiumWebView : public WebView
{
public:
    /// Opens a tab of widthPx x heightPx whose pages may bring at most maxPageBytes; check Ready.
    /// connection must outlive the view.
    ChromiumWebView(ChromiumConnection& connection, int widthPx, int heightPx,
                    std::size_t maxPageBytes);
    /// Closes the tab.
    ~ChromiumWebView() override;
    ChromiumWebView(const ChromiumWebView&) = delete;
    ChromiumWebView& operator=(const ChromiumWebView&) = delete;

    /// The tab is open and its events are on.
    [[nodiscard]] bool Ready() const { return !m_sessionId.empty(); }

    void setDelegate(WebViewDelegate* delegate) override { m_delegate = delegate; }
    bool loadUrl(const std::string& url) override;
    bool loadPost(const std::string& url, const std::string& body) override;
    bool loadHtml(const std::string& html) override;
    std::string evaluate(const std::string& script) override;
    void stopLoading() override;
    void reload() override;
    bool goBack() override;
    std::string currentUrl() const override { return m_url; }
    void tap(int xPx, int yPx) override;
    bool screenshotPng(std::vector<std::uint8_t>& out) override;
    void setScreencast(bool on) override;
    bool takeFrame(std::vector<std::uint8_t>& png) override;
    void pressKey(int virtualKeyCode) override;
    void typeText(const std::string& utf8) override;
    void serveLocal(const std::string& origin, LocalFiles files) override;

    /// An event of this tab (from the connection's pump).
    void OnEvent(const std::string& method, const nlohmann::json& params);
    /// The answer to a posted command.
    void OnAnswer(const nlohmann::json& answer);

private:
    void OnRequestPaused(const nlohmann::json& params);
    /// Bytes the page has received: a page past its limit is stopped.
    void OnDataReceived(const nlohmann::json& params);
    /// A message of the page's log: a local file the browser refused by itself is logged.
    void OnLogEntry(const nlohmann::json& params);
    /// The answer to the request for a picture of the tab.
    void OnPicture(const nlohmann::json& answer);
    /// Answers the paused request for url of the local site from its files.
    void FulfilLocal(const std::string& requestId, const std::string& url);
    /// Lets the allowed paused request go on: to the network, or to the local site's files.
    void Answer(const std::string& requestId, const std::string& url, bool local, bool ownDocument);
    /// Lets the paused request go on (failure null) or fails it with that reason.
    void Continue(const std::string& requestId, const char* failure);

    ChromiumConnection& m_connection;
    WebViewDelegate* m_delegate = nullptr;
    /// The most bytes of one page, the bytes the current page has brought, and whether it has
    /// been stopped for them.
    std::size_t m_maxPageBytes;
    std::size_t m_pageBytes = 0;
    bool m_pageStopped = false;
    std::string m_targetId;
    std::string m_sessionId;
    std::string m_url;
    /// The reason the page gave for its last navigation ("" none).
    std::string m_pendingReason;
    bool m_tapped = false;
    /// A document has arrived in the tab (its blank start page has none to script).
    bool m_committed = false;
    /// The delegate is deciding on a paused request of this tab, which runs no script meanwhile.
    bool m_asking = false;
    /// Takes of the picture between two requests for a new one.
    static constexpr int TAKES_PER_PICTURE = 3;
    /// Takes after which a picture asked for and not come is asked for again.
    static constexpr int TAKES_PER_LOST_PICTURE = 30;
    /// The newest picture of the tab (PNG) and whether it came since the last take.
    std::vector<std::uint8_t> m_frame;
    bool m_newFrame = false;
    bool m_screencasting = false;
    /// The command id of the picture asked for, 0 none; takes since the last request.
    int m_pictureRequest = 0;
    int m_takesSinceAsked = 0;
    /// The address and body of the page's own POST load until its request goes.
    std::string m_postUrl;
    std::string m_postBody;
    /// The local site: its origin ("" none) and its files.
    std::string m_localOrigin;
    LocalFiles m_localFiles;
};

}  // namespace platform
