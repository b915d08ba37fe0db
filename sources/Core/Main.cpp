// Program entry on Linux. Until the game window exists, every run is headless: the engine
// starts over the null driver, the application starts up and runs the requested frames on the
// real clock, and one summary line reports the run.
#include "Core/Application/Application.h"
#include "Core/StateMachine/StateMachine.h"
#include "Game/States/GSInit.h"
#include "LaunchOptions.h"
#include "ferrix/IDevice.h"
#include "ferrix/ILogger.h"
#include "ferrix/SCreationParameters.h"
#include "ferrix/initSteps.h"
#include "ferrix/os/Printer.h"
#include "ferrix/os/Timer.h"

#include <cstdio>

namespace
{

/// The view of the reference handset in points, and its screen scale.
constexpr float VIEW_WIDTH_PT = 480.0f;
constexpr float VIEW_HEIGHT_PT = 320.0f;
constexpr float SCREEN_SCALE = 2.0f;

/// The name of the state on top of the stack, for the summary line.
const char* TopStateName(const Application& application)
{
    const StateBase* top = application.m_stateMachine != nullptr
                               ? application.m_stateMachine->GetCurrentState()
                               : nullptr;
    if (top == nullptr)
    {
        return "none";
    }
    return top == &GSInit::s_inst ? "GSInit" : "other";
}

}  // namespace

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

    ferrix::SCreationParameters params;
    params.DriverType = 0;
    params.WindowWidth = static_cast<ferrix::core::s32>(VIEW_WIDTH_PT * SCREEN_SCALE);
    params.WindowHeight = static_cast<ferrix::core::s32>(VIEW_HEIGHT_PT * SCREEN_SCALE);
    params.ScreenScale = SCREEN_SCALE;
    ferrix::IDevice* device = ferrix::createDeviceEx(params);
    if (device == nullptr)
    {
        std::fprintf(stderr, "could not create the engine device\n");
        return 1;
    }

    Application& application = Singleton<Application>::s_inst;
    application.InitIPhone(device, 0.0f, 0.0f, VIEW_WIDTH_PT, VIEW_HEIGHT_PT, SCREEN_SCALE);
    application.PostInit();

    const int frames = options.Frames < 0 ? 1 : options.Frames;
    for (int frame = 0; frame < frames && device->run(); ++frame)
    {
        ferrix::os::Timer::tick();
        application.Update();
    }
    const char* stateName = TopStateName(application);

    const ferrix::core::u32 wallMs = ferrix::os::Timer::getRealTime() - startMs;
    application.Quit();
    device->drop();
    ferrix::exit();
    ferrix::os::Printer::Logger->drop();
    ferrix::os::Printer::Logger = nullptr;

    std::fprintf(stderr, "headless run: %d frames, %u ms, state %s\n", frames, wallMs, stateName);
    return 0;
}
