#pragma once

#include "platform/WebView.h"

#include <cstddef>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform
{

/// How the browser behind the web views is started.
struct ChromiumOptions
{
    /// The Chromium program, a path or a name looked up in PATH.
    std::string executable = "chromium";
    /// The longest wait for the browser's answer to one command, in milliseconds.
    int commandTimeoutMs = 10000;
    /// The longest wait for a browser just started to answer its first command, in
    /// milliseconds: a cold start on a busy machine takes far longer than a command.
    int startTimeoutMs = 60000;
    /// The most bytes one page (its document and everything it loads) may bring into a web
    /// view; a page that passes it is stopped, fails its load and is logged once.
    std::size_t maxPageBytes = 32u * 1024u * 1024u;
};

/// Starts headless Chromium for web views, driven over its DevTools pipe. The browser keeps off
/// the network: it runs with a throw-away profile folder, without background networking,
/// component updates or sync, resolves no address but localhost and 127.0.0.1, and every request
/// for an address outside the loopback network is refused before it is sent. Returns null (one log
/// line naming the program) when the browser cannot be started. The browser ends with the factory.
/// Main thread only.
[[nodiscard]] std::unique_ptr<WebViewFactory> LaunchChromium(const ChromiumOptions& options);

/// The browser's sandbox switches for a process of effective user effectiveUid: none (the
/// browser's own sandbox) unless it is root, whose browser refuses to start in the sandbox and
/// runs with "--no-sandbox".
[[nodiscard]] std::vector<std::string> ChromiumSandboxSwitches(uid_t effectiveUid);

/// Whether url may be fetched by the browser: http(s) or ws(s) on a loopback address
/// (127.0.0.0/8, localhost, [::1]), or an address without a network (about:, data:, blob:).
[[nodiscard]] bool IsLoopbackAddress(const std::string& url);

}  // namespace platform
