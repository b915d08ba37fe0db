#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform
{

class WebView;

/// What made a page ask for an address.
enum class NavigationType
{
    /// A link followed in the page.
    Link,
    /// A form sent.
    Form,
    /// A script, a reload or the history.
    Script,
    /// The owner's own load, or anything else.
    Other,
};

/// A navigation a page asks for, before anything is fetched.
struct NavigationRequest
{
    std::string url;
    NavigationType type = NavigationType::Other;
    /// The player tapped the page since its previous navigation request.
    bool userGesture = false;
};

/// Receives a web view's navigation and load events on the main thread, from the owner's pump.
class WebViewDelegate
{
public:
    /// Whether view may load request itself; false drops the navigation. The page waits for the
    /// answer: scripts evaluated in view meanwhile give "".
    virtual bool shouldStartLoad(WebView& view, const NavigationRequest& request) = 0;
    virtual void didStartLoad(WebView& view) = 0;
    /// The page's load event fired.
    virtual void didFinishLoad(WebView& view) = 0;
    /// The load failed (reason as the browser gives it).
    virtual void didFailLoad(WebView& view, const std::string& reason) = 0;

protected:
    ~WebViewDelegate() = default;
};

/// One page of a browser: loads addresses or HTML, evaluates scripts, reports its navigations to
/// its delegate before they happen. Main thread only.
class WebView
{
public:
    virtual ~WebView() = default;

    /// delegate is not owned; null detaches it (navigations are then allowed, events dropped).
    virtual void setDelegate(WebViewDelegate* delegate) = 0;
    /// Starts loading url; false when the browser refused the command (logged).
    [[nodiscard]] virtual bool loadUrl(const std::string& url) = 0;
    /// Starts loading url by a form POST of body (sent as it is); false when refused (logged).
    /// Views that cannot post keep this default and refuse.
    [[nodiscard]] virtual bool loadPost(const std::string& url, const std::string& body)
    {
        (void)url;
        (void)body;
        return false;
    }
    /// Shows html as the page's document; false when refused (logged).
    [[nodiscard]] virtual bool loadHtml(const std::string& html) = 0;
    /// Evaluates script in the page and returns its value as text: "" for undefined, null, a
    /// failed script or no page.
    [[nodiscard]] virtual std::string evaluate(const std::string& script) = 0;
    virtual void stopLoading() = 0;
    virtual void reload() = 0;
    /// Goes one entry back in the page's own history; false when there is none.
    [[nodiscard]] virtual bool goBack() = 0;
    /// The address of the document shown or loading; "" before the first load.
    [[nodiscard]] virtual std::string currentUrl() const = 0;
    /// A tap by the player at (xPx, yPx) of the page.
    virtual void tap(int xPx, int yPx) = 0;
    /// The page as PNG bytes; false (out untouched) when the browser cannot give it.
    [[nodiscard]] virtual bool screenshotPng(std::vector<std::uint8_t>& out) = 0;

    // ---- On screen ----
    // A page shown over the game's window sends its pictures as it changes and takes the
    // player's keys. Views that cannot be shown keep these defaults: no pictures, keys dropped.

    /// Starts (on) or stops sending pictures of the page; the first comes at once.
    virtual void setScreencast(bool on) { (void)on; }
    /// The newest picture of the page as PNG bytes since the last call; false when none came.
    [[nodiscard]] virtual bool takeFrame(std::vector<std::uint8_t>& png)
    {
        (void)png;
        return false;
    }
    /// A key pressed and released in the page, by its Windows virtual key code (Return 13,
    /// Backspace 8, Tab 9, the arrows 37 to 40).
    virtual void pressKey(int virtualKeyCode) { (void)virtualKeyCode; }
    /// Text typed into the page's focused field (UTF-8).
    virtual void typeText(const std::string& utf8) { (void)utf8; }

    /// Gives the bytes of a file of a local site by its path (relative, without query); false
    /// when there is no such file.
    using LocalFiles = std::function<bool(const std::string& path, std::string& bytes)>;
    /// Answers every request for an address under origin ("http://name.localhost/") from files
    /// instead of any network (missing files: 404); navigations to it still ask the delegate.
    /// Views without local sites refuse such addresses.
    virtual void serveLocal(const std::string& origin, LocalFiles files)
    {
        (void)origin;
        (void)files;
    }
};

/// Whether a field that takes typed text (a text, password, search, e-mail, telephone, address
/// or number input, a text area or an editable element) has the page's focus: the player is
/// entering text in the page.
[[nodiscard]] inline bool HasFocusedTextField(WebView& view)
{
    return view.evaluate(
               "(function(){var e=document.activeElement;if(!e){return '';}"
               "if(e.isContentEditable||e.tagName==='TEXTAREA'){return '1';}"
               "if(e.tagName!=='INPUT'){return '';}"
               "return ['text','password','search','email','tel','url','number']"
               ".indexOf((e.type||'text').toLowerCase())>=0?'1':'';})()") == "1";
}

/// Makes web views and delivers their events. Main thread only.
class WebViewFactory
{
public:
    virtual ~WebViewFactory() = default;
    /// A new blank page of widthPx x heightPx, which must go before the factory; null when the
    /// browser cannot make one (logged).
    [[nodiscard]] virtual std::unique_ptr<WebView> createWebView(int widthPx, int heightPx) = 0;
    /// Delivers the events that arrived since the last call to the delegates; false when the
    /// browser has gone (logged once).
    virtual bool pump() = 0;
};

}  // namespace platform
