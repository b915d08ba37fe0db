#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform
{
class WebView;
}

/// What the portal's native views (composers, the social-network session) ask of the portal they
/// slide over. Main thread only.
class ComposerHost
{
public:
    /// A new page of 320 x 480 points for a view's own content; null (logged) without one.
    [[nodiscard]] virtual std::unique_ptr<platform::WebView> MakeViewPage() = 0;
    /// The social service's web host followed by path.
    [[nodiscard]] virtual std::string ServiceAddress(const std::string& path) const = 0;
    /// The portal's activity flag and its spinner timer.
    virtual void setBrowserActivity(bool active) = 0;
    /// Runs work on a background thread, one job after the other; done (may be empty)
    /// gets its result on the main thread. work must not touch the caller's objects.
    virtual void RunInBackground(std::function<bool()> work, std::function<void(bool)> done) = 0;
    /// Opens url in the portal over the current page, or instead of every page (clearStack).
    virtual void OpenPortalAddress(const std::string& url, bool clearStack) = 0;
    /// Shows an alert without a title saying message with the OK button.
    virtual void ShowViewAlert(const std::string& message) = 0;
    /// The portal's language (0-7).
    [[nodiscard]] virtual int language() const = 0;

protected:
    ~ComposerHost() = default;
};
