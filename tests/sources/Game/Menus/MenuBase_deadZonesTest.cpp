// The dead zones' debug drawing on a headless OpenGL ES 2.0 context: the options menu of the
// sample bundle's shared movie has two zones (the bar along the stage's bottom edge, movie
// pixels 290 to 320 down, and the one under "Back"), each filled in translucent blue over a
// black screen and nothing beside them.
#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuFileSystem.h"
#include "Game/Menus/MenuManager.h"
#include "GameTestPaths.h"
#include "support/GameGLDevice.h"

#include "ferrix/video/CImage.h"
#include "ferrix/video/IVideoDriver.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

constexpr int SCREEN_PX = 480;

TEST(MenuBaseDeadZonesTest, TheDebugDrawingFillsEachZoneInBlueAndNothingElse)
{
    GameGLDevice gl{SCREEN_PX};
    ASSERT_NE(gl.device, nullptr);
    ASSERT_TRUE(MenuFileSystem::SetRoot(SAMPLE_BUNDLE_DIR));
    auto menus = std::make_unique<MenuManager>();
    for (int stage = 0; !menus->Init() && stage < 100; ++stage)
    {
    }
    menus->PushMenu("menu_options");
    const MenuBase* options = menus->GetMenuByName("menu_options");
    ASSERT_NE(options, nullptr);
    ASSERT_EQ(options->GetDeadZones().size(), 2u);

    ferrix::video::IVideoDriver* driver = gl.device->getVideoDriver();
    driver->setClearColor(ferrix::video::SColor(255, 0, 0, 0));
    ASSERT_TRUE(driver->beginScene());
    driver->clearBuffers(ferrix::video::ECB_COLOR | ferrix::video::ECB_DEPTH);
    ASSERT_TRUE(driver->beginScene2D());
    options->DBG_Draw2DDeadZones();
    ASSERT_TRUE(driver->endScene2D());
    ASSERT_TRUE(driver->endScene());
    const boost::intrusive_ptr<ferrix::video::CImage> shot = driver->createScreenShot();
    ASSERT_TRUE(shot);

    struct Probe
    {
        int x, y;
        bool blue;
    };
    for (const Probe& p : {Probe{100, 305, true}, Probe{400, 295, true}, Probe{100, 280, false},
                           Probe{100, 330, false}, Probe{240, 100, false}, Probe{440, 30, true},
                           Probe{400, 30, false}})
    {
        const ferrix::video::SColor seen =
            shot->getPixel(static_cast<std::uint32_t>(p.x), static_cast<std::uint32_t>(p.y));
        EXPECT_EQ(seen.getBlue() > 60 && seen.getRed() < 20 && seen.getGreen() < 20, p.blue)
            << p.x << ", " << p.y << ": " << seen.getRed() << " " << seen.getGreen() << " "
            << seen.getBlue();
    }
    menus.reset();
}

}  // namespace
