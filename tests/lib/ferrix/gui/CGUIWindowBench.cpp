// One frame of a window holding 50 elements (check boxes, buttons and static texts in rows)
// drawn through the environment on the real OpenGL ES 2.0 driver (Mesa, headless), finished
// with glFinish so the GL work is in the figure.
#include "ferrix/gui/CGUIEnvironment.h"
#include "ferrix/gui/IGUIWindow.h"
#include "ferrix/io/CFileSystem.h"
#include "support/video/ES2Device.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

namespace
{

using namespace ferrix;
using namespace ferrix::gui;
using core::s32;

constexpr s32 ELEMENTS_PER_WINDOW = 50;

void BM_DrawWindowOfFiftyElementsES2(benchmark::State& state)
{
    const boost::intrusive_ptr<testing_support::ES2Device> device(
        new testing_support::ES2Device(640, 480), false);
    if (device->getVideoDriver() == nullptr)
    {
        state.SkipWithError("no OpenGL ES 2.0 context");
        return;
    }
    video::IVideoDriver* driver = device->getVideoDriver();
    {
        const boost::intrusive_ptr<CGUIEnvironment> env(
            new CGUIEnvironment(device->getFileSystem(), driver, nullptr), false);
        IGUIWindow* window = env->addWindow({20, 20, 620, 460}, false, L"Inventory");
        for (s32 i = 0; i < ELEMENTS_PER_WINDOW; ++i)
        {
            const core::rect<s32> r(10 + (i % 5) * 115, 30 + (i / 5) * 40, 115 + (i % 5) * 115,
                                    60 + (i / 5) * 40);
            if (i % 3 == 0)
                env->addCheckBox(i % 2 == 0, r, window, -1, L"Sound");
            else if (i % 3 == 1)
                env->addButton(r, window, -1, L"Drop");
            else
                env->addStaticText(L"Rusty sword", r, true, true, window);
        }
        for (auto _ : state)
        {
            (void)driver->beginScene();
            (void)driver->beginScene2D();
            env->drawAll();
            (void)driver->endScene2D();
            (void)driver->endScene();
            glFinish();
        }
        state.counters["elements"] = ELEMENTS_PER_WINDOW;
    }
}

}  // namespace

BENCHMARK(BM_DrawWindowOfFiftyElementsES2)->Unit(benchmark::kMicrosecond);
