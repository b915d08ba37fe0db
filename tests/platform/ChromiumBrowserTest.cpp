#include "platform/ChromiumBrowser.h"

#include "OrbnetTestPaths.h"

#include "lib/ferrix/io/IoTestSupport.h"
#include "support/CapturingLogger.h"
#include "support/MemoryLimitedChild.h"
#include "support/TestServerProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <sys/stat.h>

namespace
{

using platform::NavigationType;

constexpr int LINK_HEIGHT_PX = 40;
/// The most bytes of one page in these tests' browsers.
constexpr std::size_t PAGE_LIMIT = 1024 * 1024;

/// The y of the middle of link index of the test portal's link column.
int LinkY(int index)
{
    return LINK_HEIGHT_PX * index + LINK_HEIGHT_PX / 2;
}

/// Records every navigation and load event; refuses the addresses containing a refused text.
class RecordingDelegate : public platform::WebViewDelegate
{
public:
    bool shouldStartLoad(platform::WebView&, const platform::NavigationRequest& request) override
    {
        const char* types[] = {"link", "form", "script", "other"};
        const bool allow = refused.empty() || request.url.find(refused) == std::string::npos;
        events += std::string("ask ") + types[static_cast<int>(request.type)] +
                  (request.userGesture ? " tap " : " ") + PathOf(request.url) +
                  (allow ? "" : " refused") + "\n";
        return allow;
    }
    void didStartLoad(platform::WebView&) override { events += "start\n"; }
    void didFinishLoad(platform::WebView&) override
    {
        events += "finish\n";
        ++finished;
    }
    void didFailLoad(platform::WebView&, const std::string& reason) override
    {
        events += "fail " + reason + "\n";
        ++failed;
    }

    static std::string PathOf(const std::string& url)
    {
        const std::size_t slash = url.find('/', url.find("://") + 3);
        return slash == std::string::npos ? url : url.substr(slash);
    }

    std::string events;
    std::string refused;
    int finished = 0;
    int failed = 0;
};

class ChromiumBrowserTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(server.Port(), 0);
        platform::ChromiumOptions options;
        options.maxPageBytes = PAGE_LIMIT;
        browser = platform::LaunchChromium(options);
        ASSERT_NE(browser, nullptr) << log.text();
        view = browser->createWebView(320, 374);
        ASSERT_NE(view, nullptr) << log.text();
        view->setDelegate(&delegate);
    }

    std::string Address(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(server.Port()) + path;
    }
    /// Pumps until done holds, or a minute has passed for a browser that never answers (a
    /// loaded machine can take seconds to start one); whether done holds.
    bool PumpUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            EXPECT_TRUE(browser->pump());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    /// Pumps for ms milliseconds.
    void PumpFor(int ms)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        (void)PumpUntil([until] { return std::chrono::steady_clock::now() >= until; });
    }
    bool Loads(int count)
    {
        return PumpUntil([this, count] { return delegate.finished >= count; });
    }
    std::string ServerLog() const
    {
        std::ifstream file(requestLog);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    testing_support::CapturingLogger log;
    testing_support::TempDir folder;
    std::string requestLog = folder.path + "/requests.log";
    TestServerProcess server{PORTAL_SERVER, {"--request-log", requestLog}};
    RecordingDelegate delegate;
    std::unique_ptr<platform::WebViewFactory> browser;
    std::unique_ptr<platform::WebView> view;
};

TEST_F(ChromiumBrowserTest, PagesLoadAndPublishTheirVariablesToScripts)
{
    ASSERT_TRUE(view->loadUrl(Address("/tavlink/")));
    ASSERT_TRUE(Loads(1)) << delegate.events;
    EXPECT_EQ(delegate.events, "ask other /tavlink/\nstart\nfinish\n");
    EXPECT_EQ(view->currentUrl(), Address("/tavlink/"));
    EXPECT_EQ(view->evaluate("document.title"), "Home");
    EXPECT_EQ(view->evaluate("iFriendsMessages"), "12");
    EXPECT_EQ(view->evaluate("undefinedName"), "");
    EXPECT_EQ(view->evaluate("null"), "");
    EXPECT_EQ(view->evaluate("}"), "");
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(view->screenshotPng(png));
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
}

TEST_F(ChromiumBrowserTest, EachNavigationIsAskedForWithItsReasonAndTheTap)
{
    ASSERT_TRUE(view->loadUrl(Address("/tavlink/")));
    ASSERT_TRUE(Loads(1));
    delegate.events.clear();
    view->tap(20, LinkY(0));
    ASSERT_TRUE(Loads(2)) << delegate.events;
    EXPECT_EQ(delegate.events, "ask link tap /tavlink/page/2\nstart\nfinish\n");

    // A page that navigates by itself while it loads: a script, without a tap.
    delegate.events.clear();
    view->tap(20, LinkY(6));
    ASSERT_TRUE(Loads(3)) << delegate.events;
    EXPECT_EQ(delegate.events,
              "ask link tap /tavlink/script-login\nstart\n"
              "ask script /tavlink/login-done\nstart\nfinish\n");
}

TEST_F(ChromiumBrowserTest, ARefusedNavigationIsNeverSentAndTheOldPageStays)
{
    ASSERT_TRUE(view->loadUrl(Address("/tavlink/")));
    ASSERT_TRUE(Loads(1));
    delegate.refused = "signal-upload";
    delegate.events.clear();
    view->tap(20, LinkY(4));
    ASSERT_TRUE(PumpUntil([this] { return !delegate.events.empty(); }));
    // A later allowed load shows the refused one has been dealt with.
    view->tap(20, LinkY(1));
    ASSERT_TRUE(Loads(2)) << delegate.events;
    EXPECT_EQ(delegate.events,
              "ask link tap /tavlink/account/signal-upload refused\n"
              "ask link tap /tavlink/page/3\nstart\nfinish\n");
    EXPECT_EQ(ServerLog().find("signal-upload"), std::string::npos) << ServerLog();
}

TEST_F(ChromiumBrowserTest, AShownPageSendsItsPictureAtOnceAndAgainWhenItChangesUntilStopped)
{
    ASSERT_TRUE(view->loadUrl(Address("/tavlink/")));
    ASSERT_TRUE(Loads(1));
    std::vector<std::uint8_t> png;
    EXPECT_FALSE(view->takeFrame(png)) << "no pictures before the page is shown";
    view->setScreencast(true);
    ASSERT_TRUE(view->takeFrame(png)) << log.text();
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    EXPECT_FALSE(view->takeFrame(png)) << "each picture is taken once";

    (void)view->evaluate("document.body.style.background = '#000'");
    bool taken = false;
    EXPECT_TRUE(PumpUntil([&] { return taken = taken || view->takeFrame(png); }))
        << "the change was not sent";
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");

    view->setScreencast(false);
    PumpFor(300);
    (void)view->takeFrame(png);
    (void)view->evaluate("document.body.style.background = '#fff'");
    PumpFor(1000);
    EXPECT_FALSE(view->takeFrame(png)) << "a picture after the stop";
}

TEST_F(ChromiumBrowserTest, TypedTextAndKeysReachTheFocusedFieldAndReturnSendsItsForm)
{
    ASSERT_TRUE(view->loadUrl(Address("/tavlink/")));
    ASSERT_TRUE(Loads(1));
    ASSERT_TRUE(view->loadHtml("<form action='/tavlink/page/9'><input id='f' name='q'></form>"));
    (void)view->evaluate("document.getElementById('f').focus()");
    view->typeText("ab");
    view->pressKey(8);
    view->typeText("c\xc3\xa9");
    PumpFor(300);
    EXPECT_EQ(view->evaluate("document.getElementById('f').value"), "ac\xc3\xa9");
    delegate.events.clear();
    view->pressKey(13);
    ASSERT_TRUE(PumpUntil([this] { return delegate.events.find("finish") != std::string::npos; }))
        << delegate.events;
    EXPECT_EQ(delegate.events, "ask form tap /tavlink/page/9?q=ac%C3%A9\nstart\nfinish\n");
}

TEST_F(ChromiumBrowserTest, ALocalSiteIsAnsweredFromItsFilesOnlyWithinItsFolder)
{
    std::vector<std::string> asked;
    view->serveLocal("http://site.localhost/",
                     [&asked](const std::string& path, std::string& bytes)
                     {
                         asked.push_back(path);
                         if (path == "core/page.htm")
                         {
                             bytes =
                                 "<title>Local</title><a href='other.htm' "
                                 "style='display:block;height:40px'>other</a>";
                             return true;
                         }
                         if (path == "core/other.htm")
                         {
                             bytes = "<title>Other</title>";
                             return true;
                         }
                         return false;
                     });
    ASSERT_TRUE(view->loadUrl("http://site.localhost/core/page.htm?x=1"));
    ASSERT_TRUE(Loads(1)) << delegate.events << log.text();
    EXPECT_EQ(view->evaluate("document.title"), "Local");
    EXPECT_EQ(delegate.events, "ask other /core/page.htm?x=1\nstart\nfinish\n");
    view->tap(20, LinkY(0));
    ASSERT_TRUE(Loads(2)) << delegate.events << log.text();
    EXPECT_EQ(view->evaluate("document.title"), "Other");
    // The browser resolves dot segments itself; whatever reaches the files is a plain path
    // inside the site, and anything else is answered 404 without them.
    struct Case
    {
        const char* path;
        const char* asked;
    };
    const Case cases[] = {
        {"core/missing.htm", "core/missing.htm"},
        {"core/../../etc/passwd", "etc/passwd"},
        {"core/%2e%2e/%2e%2e/secret", "secret"},
        {"/etc/passwd", ""},
        {"core/%2fetc", ""},
    };
    for (const Case& c : cases)
    {
        asked.clear();
        (void)view->evaluate(std::string("(window.st='', fetch('http://site.localhost/") + c.path +
                             "').then(function(r){window.st=String(r.status);},"
                             "function(){window.st='failed';}))");
        std::string status;
        EXPECT_TRUE(PumpUntil([&] { return !(status = view->evaluate("window.st")).empty(); }));
        EXPECT_EQ(status, "404") << c.path;
        const std::string expected = c.asked;
        const bool reached = std::any_of(asked.begin(), asked.end(),
                                         [&](const std::string& path)
                                         {
                                             return path.find("etc") != std::string::npos ||
                                                    path.find("secret") != std::string::npos ||
                                                    path == expected;
                                         });
        EXPECT_EQ(reached, !expected.empty()) << c.path;
        if (!expected.empty())
        {
            EXPECT_NE(std::find(asked.begin(), asked.end(), expected), asked.end()) << c.path;
        }
    }
}

TEST_F(ChromiumBrowserTest, AddressesOffThisMachineAreRefusedBeforeTheDelegate)
{
    ASSERT_TRUE(view->loadUrl("http://192.0.2.1/tavlink/?user=a&pass=secret&x=1"));
    ASSERT_TRUE(PumpUntil([this] { return delegate.failed > 0; })) << delegate.events;
    EXPECT_EQ(delegate.events.find("ask"), std::string::npos) << delegate.events;
    EXPECT_NE(log.text().find("refused an address outside this machine: "
                              "http://192.0.2.1/tavlink/?user=a&pass=***&x=1"),
              std::string::npos)
        << log.text();
    EXPECT_EQ(log.text().find("secret"), std::string::npos) << log.text();
}

TEST_F(ChromiumBrowserTest, AFocusedTextFieldIsTextEntryAndOtherFocusedElementsAreNot)
{
    ASSERT_TRUE(view->loadUrl(Address("/tavlink/")));
    ASSERT_TRUE(Loads(1));
    ASSERT_TRUE(view->loadHtml(
        "<body style='margin:0'><input id='text' style='display:block;height:40px'>"
        "<input id='password' type='password'><input id='search' type='search'>"
        "<input id='box' type='checkbox'><input id='go' type='button' value='go'>"
        "<textarea id='area'></textarea><div id='edit' contenteditable='true'>e</div>"
        "<a id='link' href='#'>link</a></body>"));
    EXPECT_FALSE(platform::HasFocusedTextField(*view)) << "nothing has the focus yet";
    view->tap(20, LinkY(0));
    EXPECT_TRUE(PumpUntil([this] { return platform::HasFocusedTextField(*view); }))
        << "the tapped field";
    const struct
    {
        const char* id;
        bool entry;
    } cases[] = {{"password", true}, {"search", true}, {"box", false}, {"go", false},
                 {"area", true},     {"edit", true},   {"link", false}};
    for (const auto& c : cases)
    {
        (void)view->evaluate(std::string("document.getElementById('") + c.id + "').focus()");
        EXPECT_EQ(platform::HasFocusedTextField(*view), c.entry) << c.id;
    }
    (void)view->evaluate("document.activeElement.blur()");
    EXPECT_FALSE(platform::HasFocusedTextField(*view));
}

TEST_F(ChromiumBrowserTest, ALocalFileIsRefusedLikeAnAddressOffThisMachine)
{
    const std::string page = folder.path + "/page.html";
    std::ofstream(page) << "<html><head><title>Local</title></head><body>local</body></html>";
    ASSERT_TRUE(view->loadUrl("file://" + page));
    ASSERT_TRUE(PumpUntil([this] { return delegate.failed > 0; })) << delegate.events;
    EXPECT_EQ(delegate.events.find("ask"), std::string::npos) << delegate.events;
    EXPECT_NE(view->evaluate("document.title"), "Local");
    EXPECT_NE(log.text().find("refused an address outside this machine: file://" + page),
              std::string::npos)
        << log.text();
}

TEST_F(ChromiumBrowserTest, ALocalFileAPageAsksForIsRefusedWithOneLineAndItsSecretsMasked)
{
    ASSERT_TRUE(view->loadUrl(Address("/tavlink/")));
    ASSERT_TRUE(Loads(1));
    const std::string page = folder.path + "/page.html";
    std::ofstream(page) << "<title>Local</title>";
    log.lines.clear();
    (void)view->evaluate("location.href = 'file://" + page + "?key=secret'");
    const std::string line = "web view: refused a local file: file://" + page + "?key=***";
    EXPECT_TRUE(PumpUntil([&] { return log.text().find(line) != std::string::npos; }))
        << log.text();
    PumpFor(200);
    EXPECT_EQ(log.lines.size(), 1u) << log.text();
    EXPECT_EQ(log.text().find("secret"), std::string::npos) << log.text();
    EXPECT_EQ(view->evaluate("document.title"), "Home");
}

TEST_F(ChromiumBrowserTest, APageAboveItsByteLimitIsStoppedAndFailsWithOneLine)
{
    ASSERT_TRUE(view->loadUrl(Address("/tavlink/big/1000?pass=secret")));
    ASSERT_TRUE(Loads(1)) << delegate.events << log.text();
    EXPECT_EQ(view->evaluate("document.title"), "Big");
    log.lines.clear();
    ASSERT_TRUE(view->loadUrl(Address("/tavlink/big/3000000?pass=secret")));
    ASSERT_TRUE(PumpUntil([this] { return delegate.failed > 0; })) << delegate.events;
    PumpFor(500);
    EXPECT_EQ(delegate.failed, 1) << delegate.events;
    const std::string line =
        "web view: stopped a page above 1048576 bytes: " + Address("/tavlink/big/3000000?pass=***");
    EXPECT_NE(log.text().find(line), std::string::npos) << log.text();
    EXPECT_EQ(log.text().find(line), log.text().rfind(line)) << log.text();
    EXPECT_EQ(log.text().find("secret"), std::string::npos) << log.text();
    // The next page has a limit of its own.
    ASSERT_TRUE(view->loadUrl(Address("/tavlink/")));
    ASSERT_TRUE(PumpUntil([this] { return view->evaluate("document.title") == "Home"; }))
        << delegate.events << log.text();
}

TEST_F(ChromiumBrowserTest, APageGathersNoNetworkCandidatesForItsPeerConnections)
{
    ASSERT_TRUE(view->loadUrl(Address("/tavlink/")));
    ASSERT_TRUE(Loads(1));
    // STUN and TURN servers on addresses of other machines: gathering would send packets there
    // and name this machine's own addresses (host, or mDNS names in their place).
    (void)view->evaluate(
        "(window.kinds = '', window.gathered = '',"
        " window.pc = new RTCPeerConnection({iceServers: ["
        "{urls: 'stun:192.0.2.1:3478'},"
        "{urls: 'turn:192.0.2.2:3478', username: 'u', credential: 'c'}]}),"
        " pc.onicecandidate = function(e) {"
        "   if (e.candidate && e.candidate.candidate) { kinds += e.candidate.candidate + ';'; }"
        "   else { gathered = 'done'; } },"
        " pc.createDataChannel('d'),"
        " pc.createOffer().then(function(o) { return pc.setLocalDescription(o); }),"
        " 1)");
    ASSERT_TRUE(PumpUntil([this] { return view->evaluate("window.gathered") == "done"; }))
        << view->evaluate("window.kinds");
    EXPECT_EQ(view->evaluate("window.kinds"), "");
}

TEST(ChromiumBrowserLaunchTest, TheBrowserKeepsItsSandboxUnlessTheProcessRunsAsRoot)
{
    const struct
    {
        uid_t uid;
        std::vector<std::string> switches;
    } cases[] = {{0, {"--no-sandbox"}}, {1, {}}, {1000, {}}, {65534, {}}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(platform::ChromiumSandboxSwitches(c.uid), c.switches) << c.uid;
    }
}

TEST(ChromiumBrowserLaunchTest, AMissingBrowserGivesNoFactoryAndOneLogLine)
{
    testing_support::CapturingLogger log;
    platform::ChromiumOptions options;
    options.executable = "/nonexistent/chromium";
    EXPECT_EQ(platform::LaunchChromium(options), nullptr);
    ASSERT_EQ(log.lines.size(), 1u) << log.text();
    EXPECT_NE(log.lines[0].text.find("/nonexistent/chromium cannot be started"), std::string::npos)
        << log.text();
}

/// Whether process pid is alive (a zombie is not: it holds nothing but its entry).
bool ProcessAlive(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

TEST(ChromiumBrowserLaunchTest, EndingTheBrowserEndsEveryProcessItStarted)
{
    // A stand-in browser that answers its first command, leaves a helper of its own behind (as
    // the browser's zygotes outlive it) and never exits by itself.
    testing_support::TempDir folder;
    const std::string program = folder.path + "/browser.sh";
    const std::string helperFile = folder.path + "/helper.pid";
    std::ofstream(program) << "#!/bin/sh\nsleep 300 &\necho $! > " << helperFile
                           << "\nprintf '{\"id\":1,\"result\":{}}\\000' >&4\nexec sleep 300\n";
    ASSERT_EQ(chmod(program.c_str(), 0700), 0);
    platform::ChromiumOptions options;
    options.executable = program;
    std::unique_ptr<platform::WebViewFactory> browser = platform::LaunchChromium(options);
    ASSERT_NE(browser, nullptr);
    pid_t helper = 0;
    std::ifstream(helperFile) >> helper;
    ASSERT_GT(helper, 0);
    ASSERT_TRUE(ProcessAlive(helper));
    browser.reset();
    // The helper was killed before the factory returned; only its exit is waited for.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (ProcessAlive(helper) && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(ProcessAlive(helper));
}

TEST(ChromiumBrowserLaunchTest, AHostileBrowserChannelIsRefusedWithinAFixedMemoryBudget)
{
    // Stand-in browsers: shell scripts that answer on descriptor 4 the way a broken or hostile
    // browser would.
    struct Case
    {
        const char* name;
        const char* script;
        const char* logged;
        /// The longest wait for the browser's first answer (the endless message needs time to
        /// arrive: seconds on a loaded machine).
        int timeoutMs = 500;
    };
    const Case cases[] = {
        {"endless message", "head -c 80000000 /dev/zero | tr '\\000' x >&4",
         "message above 67108864 bytes", 60000},
        {"not json", "printf 'not json\\000' >&4; sleep 2", "not a JSON object"},
        {"silent", "sleep 2", "Browser.getVersion: no answer"},
        {"error answer", "printf '{\"id\":1,\"error\":{\"message\":\"no\"}}\\000' >&4; sleep 2",
         "Browser.getVersion refused: no"},
        {"gone at once", "exit 0", "web view: Browser.getVersion: "},
    };
    testing_support::TempDir folder;
    for (const Case& c : cases)
    {
        const std::string program = folder.path + "/browser.sh";
        std::ofstream(program) << "#!/bin/sh\n" << c.script << "\n";
        ASSERT_EQ(chmod(program.c_str(), 0700), 0);
        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            512u * 1024u * 1024u,
            [&program, &c]
            {
                testing_support::CapturingLogger log;
                platform::ChromiumOptions options;
                options.executable = program;
                options.startTimeoutMs = c.timeoutMs;
                const bool launched = platform::LaunchChromium(options) != nullptr;
                return std::string(launched ? "launched\n" : "refused\n") + log.text();
            });
        ASSERT_TRUE(outcome.returned) << c.name << " " << outcome.ending;
        EXPECT_EQ(outcome.text.rfind("refused\n", 0), 0u) << c.name << "\n" << outcome.text;
        EXPECT_NE(outcome.text.find(c.logged), std::string::npos) << c.name << "\n" << outcome.text;
    }
}

TEST(ChromiumBrowserLaunchTest, OnlyLoopbackAndNetworklessAddressesMayBeFetched)
{
    struct Case
    {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/tavlink/", true},
        {"https://127.1.2.3/", true},
        {"http://LOCALHOST/x", true},
        {"http://[::1]:80/", true},
        {"about:blank", true},
        {"data:text/html,hi", true},
        {"http://127.0.0.1.example.com/", false},
        {"http://127.0.0.1@example.com/", false},
        {"http://example.com/?127.0.0.1", false},
        {"http://128.0.0.1/", false},
        {"http://127.0.0/", false},
        {"http://127.0.0.1./", false},
        {"http://127.0.0.256/", false},
        {"file:///etc/passwd", false},
        {"ftp://127.0.0.1/", false},
        {"http:127.0.0.1", false},
        {"", false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(platform::IsLoopbackAddress(c.url), c.allowed) << c.url;
    }
}

}  // namespace
