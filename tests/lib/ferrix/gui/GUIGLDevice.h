#pragma once

#include "ferrix/gui/CGUIEnvironment.h"
#include "ferrix/io/CFileSystem.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/IVideoDriver.h"
#include "support/video/ES2Device.h"

#include <boost/intrusive_ptr.hpp>
#include <gtest/gtest.h>

namespace testing_support
{

/// The ES 2.0 device of width × height with a GUI environment (built-in font and skin).
class GUIGLDevice : public ES2Device
{
public:
    GUIGLDevice(int width, int height) : ES2Device(width, height)
    {
        if (m_videoDriver)
        {
            environment = ferrix::adopt(
                new ferrix::gui::CGUIEnvironment(m_fileSystem, m_videoDriver.get(), nullptr));
        }
    }
    ~GUIGLDevice() override { environment.reset(); }

    /// Clears to black, runs draw inside a 2D frame and returns the screen (R8G8B8, top row
    /// first).
    template <class Draw>
    boost::intrusive_ptr<ferrix::video::CImage> frame(const Draw& draw)
    {
        ferrix::video::IVideoDriver* driver = getVideoDriver();
        driver->setClearColor(ferrix::video::SColor(255, 0, 0, 0));
        driver->clearBuffers(ferrix::video::ECB_COLOR | ferrix::video::ECB_DEPTH);
        EXPECT_TRUE(driver->beginScene());
        EXPECT_TRUE(driver->beginScene2D());
        draw();
        EXPECT_TRUE(driver->endScene2D());
        EXPECT_TRUE(driver->endScene());
        return driver->createScreenShot();
    }
    /// The red channel of a pixel of a screen shot.
    static ferrix::core::u32 red(const ferrix::video::CImage& image, int x, int y)
    {
        return image.getData()[static_cast<size_t>(y) * image.getPitch() + x * 3];
    }

    boost::intrusive_ptr<ferrix::gui::CGUIEnvironment> environment;
};

}  // namespace testing_support
