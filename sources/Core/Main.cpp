// Program entry on Linux. Until the application and its window exist, every run is headless:
// the engine starts, the requested frames tick, and one summary line reports the run.
#include "LaunchOptions.h"
#include "ferrix/ILogger.h"
#include "ferrix/initSteps.h"
#include "ferrix/os/Printer.h"
#include "ferrix/os/Timer.h"

#include <cstdio>

int main(int argc, char** argv)
{
    LaunchOptions options;
    if (!options.Parse(argc, argv))
    {
        return 2;
    }
    if (!options.Headless)
    {
        std::fprintf(stderr, "no game window yet: running headless\n");
    }

    ferrix::os::Printer::Logger = ferrix::createLogger(ferrix::ELL_WARNING);
    ferrix::init();
    ferrix::os::Timer::initTimer();
    const ferrix::core::u32 startMs = ferrix::os::Timer::getRealTime();

    const int frames = options.Frames < 0 ? 1 : options.Frames;
    for (int frame = 0; frame < frames; ++frame)
    {
        ferrix::os::Timer::tick();
    }

    const ferrix::core::u32 wallMs = ferrix::os::Timer::getRealTime() - startMs;
    ferrix::exit();
    ferrix::os::Printer::Logger->drop();
    ferrix::os::Printer::Logger = nullptr;

    std::fprintf(stderr, "headless run: %d frames, %u ms, state none\n", frames, wallMs);
    return 0;
}
