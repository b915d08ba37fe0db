// tavlinkhost: the social portal without the game. A window of the portal's language buttons,
// its leaderboard and achievements views and the trophy unlock banner, for a developer who
// wants to look at the portal's pages against a service on this machine.
#include "TavlinkHostApp.h"

#include "platform/FrameClock.h"
#include "platform/GLView.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{

constexpr int WINDOW_PT = 480;

void Usage()
{
    std::fprintf(stderr,
                 "usage: tavlinkhost --portal-host http://127.0.0.1:PORT --data BUNDLE "
                 "--save-dir DIR [--browser CHROMIUM] [--frames N]\n");
}

}  // namespace

int main(int argc, char** argv)
{
    TavlinkHostOptions options;
    long frames = -1;
    for (int i = 1; i < argc; ++i)
    {
        const bool hasValue = i + 1 < argc;
        const std::string name = argv[i];
        if (!hasValue)
        {
            Usage();
            return 2;
        }
        const char* value = argv[++i];
        if (name == "--portal-host")
        {
            options.portalHost = value;
        }
        else if (name == "--data")
        {
            options.bundleFolder = value;
        }
        else if (name == "--save-dir")
        {
            options.saveFolder = value;
        }
        else if (name == "--browser")
        {
            options.browser = value;
        }
        else if (name == "--frames")
        {
            const char* end = value + std::strlen(value);
            if (std::from_chars(value, end, frames).ptr != end || frames < 0)
            {
                Usage();
                return 2;
            }
        }
        else
        {
            Usage();
            return 2;
        }
    }
    if (options.portalHost.empty() || options.bundleFolder.empty() || options.saveFolder.empty())
    {
        Usage();
        return 2;
    }
    platform::GLViewConfig config;
    config.widthPt = WINDOW_PT;
    config.heightPt = WINDOW_PT;
    config.scale = 1.0f;
    config.title = "Tavlink";
    const auto view = platform::GLView::create(config);
    if (view == nullptr)
    {
        return 1;
    }
    TavlinkHostApp app(*view, options);
    if (!app.Open())
    {
        return 1;
    }
    platform::SteadyClock clock;
    platform::FrameClock frameClock(clock);
    frameClock.startAnimation();
    for (long frame = 0; !app.IsQuitRequested() && (frames < 0 || frame < frames); ++frame)
    {
        if (!frameClock.waitForTick())
        {
            break;
        }
        app.Frame();
    }
    return 0;
}
