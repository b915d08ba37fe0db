#pragma once

#include "Tavlink/ComposerHost.h"
#include "support/ScriptedWebView.h"

#include <string>
#include <vector>

/// A portal for the composers: pages from a scripted site on "http://portal.test", background
/// work run at once on the calling thread, and every other call written as a line ("alert
/// TEXT", "open URL", "open cleared URL").
class RecordingComposerHost : public ComposerHost
{
public:
    std::unique_ptr<platform::WebView> MakeViewPage() override
    {
        return factory.createWebView(320, 480);
    }
    std::string ServiceAddress(const std::string& path) const override { return host + path; }
    void setBrowserActivity(bool active) override { activity = active; }
    void RunInBackground(std::function<bool()> work, std::function<void(bool)> done) override
    {
        const bool result = work();
        if (done)
        {
            done(result);
        }
    }
    void OpenPortalAddress(const std::string& url, bool clearStack) override
    {
        calls += (clearStack ? "open cleared " : "open ") + url + "\n";
    }
    void ShowViewAlert(const std::string& message) override { calls += "alert " + message + "\n"; }
    int language() const override { return 0; }

    /// Refuses connections at once: the background requests fail quickly.
    std::string host = "http://127.0.0.1:1";
    ScriptedWebViewFactory factory;
    std::string calls;
    bool activity = false;
};
