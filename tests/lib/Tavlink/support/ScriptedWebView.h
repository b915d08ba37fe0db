#pragma once

#include "platform/WebView.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

/// A document of the scripted site: its title and the global variables it publishes (by the
/// expression the portal evaluates, "sButton", "aNotFoundIds[0]", ...).
struct ScriptedDocument
{
    std::string title;
    std::map<std::string, std::string> variables;
};

class ScriptedWebViewFactory;

/// A web view whose pages come from the factory's site. A load or a navigation waits until the
/// factory's pump: the delegate is asked, and an allowed load starts and finishes at once (unless
/// the site holds the path). Main thread only.
class ScriptedWebView : public platform::WebView
{
public:
    explicit ScriptedWebView(ScriptedWebViewFactory& factory) : m_factory(factory) {}
    ~ScriptedWebView() override;

    void setDelegate(platform::WebViewDelegate* delegate) override { m_delegate = delegate; }
    bool loadUrl(const std::string& url) override;
    bool loadPost(const std::string& url, const std::string& body) override;
    bool loadHtml(const std::string& html) override;
    std::string evaluate(const std::string& script) override;
    void stopLoading() override { m_pending.clear(); }
    void reload() override { Navigate(m_url, platform::NavigationType::Script, false); }
    bool goBack() override { return false; }
    std::string currentUrl() const override { return m_url; }
    void tap(int xPx, int yPx) override
    {
        taps.push_back(std::to_string(xPx) + "," + std::to_string(yPx));
    }
    bool screenshotPng(std::vector<std::uint8_t>&) override { return false; }
    /// Hands picture out as the page's newest picture (none while it is empty).
    bool takeFrame(std::vector<std::uint8_t>& png) override
    {
        png = picture;
        return !picture.empty();
    }

    /// The page asks for url, as a link, a form or a script would.
    void Navigate(const std::string& url, platform::NavigationType type, bool userGesture);
    /// Runs the waiting navigations; false when the view went meanwhile.
    void RunPending();

    [[nodiscard]] platform::WebViewDelegate* delegate() const { return m_delegate; }
    /// Every address the view was allowed to load, in order.
    std::vector<std::string> loaded;
    std::string html;
    /// The bodies of the view's own POST loads, in order.
    std::vector<std::string> posted;
    /// The taps the page got ("x,y" in its pixels), in order.
    std::vector<std::string> taps;
    /// The page's picture (a PNG) while it is shown.
    std::vector<std::uint8_t> picture;

private:
    ScriptedWebViewFactory& m_factory;
    platform::WebViewDelegate* m_delegate = nullptr;
    std::deque<platform::NavigationRequest> m_pending;
    std::string m_url;
};

/// Makes scripted web views over a site of documents by path (the address without host and
/// query). Main thread only.
class ScriptedWebViewFactory : public platform::WebViewFactory
{
public:
    std::unique_ptr<platform::WebView> createWebView(int widthPx, int heightPx) override;
    bool pump() override;

    /// The document of url ("" title and no variables for an unknown path).
    [[nodiscard]] const ScriptedDocument& DocumentOf(const std::string& url) const;

    std::map<std::string, ScriptedDocument> site;
    /// Paths whose loads start but never finish.
    std::vector<std::string> held;
    /// The views alive, oldest first.
    std::vector<ScriptedWebView*> views;
    /// createWebView gives null.
    bool refuse = false;

private:
    ScriptedDocument m_none;
};
