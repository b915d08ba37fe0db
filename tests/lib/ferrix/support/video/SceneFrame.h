#pragma once

#include "ferrix/scene/CSceneManager.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/IVideoDriver.h"

#include <boost/intrusive_ptr.hpp>

namespace testing_support
{

/// Clears driver's colour and depth to clear, draws one frame of manager (updated at time 0)
/// and returns the screenshot; null when the frame cannot begin or end.
inline boost::intrusive_ptr<ferrix::video::CImage> drawSceneFrame(
    ferrix::video::IVideoDriver& driver, ferrix::scene::CSceneManager& manager,
    ferrix::video::SColor clear)
{
    driver.setClearColor(clear);
    driver.clearBuffers(ferrix::video::ECB_COLOR | ferrix::video::ECB_DEPTH);
    if (!driver.beginScene())
    {
        return nullptr;
    }
    manager.update(0.0f, false);
    manager.drawAll();
    if (!driver.endScene())
    {
        return nullptr;
    }
    return driver.createScreenShot();
}

}  // namespace testing_support
