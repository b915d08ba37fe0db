// The console drawn by the GUI on a real OpenGL ES 2.0 context (headless Mesa), in the bundle's
// font, from the sample bundle folder.

#include "Core/Application/Application.h"
#include "Core/Console/Console.h"
#include "Core/Console/GUIFont.h"
#include "Core/EventManager/EventManager.h"
#include "Core/EventManager/InputEvents.h"
#include "Utils/Singleton.h"
#include "support/video/ES2Device.h"

#include "ferrix/gui/CGUIEnvironment.h"
#include "ferrix/gui/IGUIFont.h"
#include "ferrix/gui/IGUIListBox.h"
#include "ferrix/gui/IGUISkin.h"
#include "ferrix/gui/IGUIStaticText.h"
#include "ferrix/io/CFileSystem.h"
#include "ferrix/video/CImage.h"

#include <gtest/gtest.h>

namespace
{

using ferrix::core::rect;
using ferrix::core::s32;

constexpr s32 WIDTH_PX = 480;
constexpr s32 HEIGHT_PX = 320;

class ConsoleDevice : public testing_support::ES2Device
{
public:
    ConsoleDevice() : ES2Device(WIDTH_PX, HEIGHT_PX)
    {
        if (m_videoDriver)
        {
            environment = ferrix::adopt(
                new ferrix::gui::CGUIEnvironment(m_fileSystem, m_videoDriver.get(), nullptr));
        }
    }
    ~ConsoleDevice() override { environment.reset(); }

    boost::intrusive_ptr<ferrix::gui::CGUIEnvironment> environment;
};

/// Pixels of shot inside r whose channel (0 red, 1 green, 2 blue) is above 160 while the
/// other two stay below 96.
int Inked(const ferrix::video::CImage& shot, const rect<s32>& r, int channel)
{
    int count = 0;
    for (s32 y = r.upperLeftCorner.y; y < r.lowerRightCorner.y; ++y)
    {
        for (s32 x = r.upperLeftCorner.x; x < r.lowerRightCorner.x; ++x)
        {
            const unsigned char* p = shot.getData() + y * shot.getPitch() + x * 3;
            bool others = true;
            for (int c = 0; c < 3; ++c)
                others = others && (c == channel || p[c] < 96);
            count += p[channel] > 160 && others ? 1 : 0;
        }
    }
    return count;
}

TEST(ConsoleDrawTest, TitleAndListDrawInTheBundleFont)
{
    boost::intrusive_ptr<ConsoleDevice> device{new ConsoleDevice(), false};
    ASSERT_NE(device->environment, nullptr);
    ASSERT_TRUE(InstallGUIFont(device->environment.get()));
    EventManager events;
    Singleton<Application>::s_inst.m_eventManager = &events;
    Console console(device->environment.get());
    console.Toggle();
    // The commands menu.
    for (int i = 0; i < 4; ++i)
        events.Raise(EvKeyboard(0, 0x27, true, false, false));
    ASSERT_EQ(console.GetListBox()->getItemCount(), Console::COMMAND_COUNT);

    // Over a white screen, which a pane that let it through would show.
    ferrix::video::IVideoDriver* driver = device->getVideoDriver();
    const auto draw = [&]
    {
        driver->setClearColor(ferrix::video::SColor(255, 255, 255, 255));
        driver->clearBuffers(ferrix::video::ECB_COLOR | ferrix::video::ECB_DEPTH);
        EXPECT_TRUE(driver->beginScene());
        EXPECT_TRUE(driver->beginScene2D());
        device->environment->drawAll();
        EXPECT_TRUE(driver->endScene2D());
        EXPECT_TRUE(driver->endScene());
        return driver->createScreenShot();
    };
    const boost::intrusive_ptr<ferrix::video::CImage> shot = draw();
    ASSERT_NE(shot, nullptr);

    const rect<s32> title = console.GetTitle()->getAbsolutePosition();
    EXPECT_GT(Inked(*shot, title, 1), 20) << "green title text";
    EXPECT_EQ(Inked(*shot, rect<s32>(0, 0, 8, 8), 1), 0) << "nothing outside";
    const rect<s32> list = console.GetListBox()->getAbsolutePosition();
    EXPECT_EQ(list.upperLeftCorner.x, 50);
    EXPECT_EQ(list.lowerRightCorner, ferrix::core::position2d<s32>(WIDTH_PX - 115, HEIGHT_PX - 30));
    // Light entries on a dark pane of the list's own, whatever is beneath.
    int pane = 0;
    int text = 0;
    for (s32 y = list.upperLeftCorner.y + 2; y < list.lowerRightCorner.y - 2; ++y)
    {
        for (s32 x = list.upperLeftCorner.x + 2; x < list.lowerRightCorner.x - 20; ++x)
        {
            const unsigned char* p = shot->getData() + y * shot->getPitch() + x * 3;
            pane += p[0] > 8 && p[0] < 48 && p[2] < 56 ? 1 : 0;
            text += p[0] > 180 && p[1] > 180 && p[2] > 180 ? 1 : 0;
        }
    }
    EXPECT_GT(pane, list.getArea() / 2) << "the pane is filled dark";
    EXPECT_GT(text, 200) << "light item text on it";

    // The statistics menu: without an overlay every statistic is red, drawn red.
    events.Raise(EvKeyboard(0, 0x25, true, false, false));
    ASSERT_EQ(console.GetMenu(), 3);
    const boost::intrusive_ptr<ferrix::video::CImage> stats = draw();
    ASSERT_NE(stats, nullptr);
    const rect<s32> entries = console.GetListBox()->getAbsolutePosition();
    EXPECT_GT(Inked(*stats, entries, 0), 50) << "red entries";
    EXPECT_EQ(Inked(*stats, entries, 2), 0) << "no blue ones";
    Singleton<Application>::s_inst.m_eventManager = nullptr;
}

}  // namespace
