#pragma once

#include "ferrix/IOSOperator.h"
#include "ferrix/gui/CGUIEnvironment.h"
#include "ferrix/gui/IGUISkin.h"
#include "ferrix/io/CFileSystem.h"
#include "ferrix/video/C2DDriver.h"
#include "ferrix/video/CTextureManager.h"
#include "support/WindowlessDevice.h"
#include "support/video/RecordingDriver.h"

#include <boost/intrusive_ptr.hpp>

#include <utility>

namespace testing_support
{

/// A windowless device whose driver records the 2D quads it gets, with the 2D driver the GUI
/// draws through and a GUI environment (built-in font and skin loaded).
class GUITestDevice : public WindowlessDevice
{
public:
    /// osOperator (may be null) becomes the device's and the environment's.
    explicit GUITestDevice(boost::intrusive_ptr<ferrix::IOSOperator> osOperator = nullptr)
    {
        m_osOperator = std::move(osOperator);
        m_videoDriver = ferrix::adopt(new RecordingDriver(log, this));
        m_2DDriver = ferrix::adopt(new ferrix::video::C2DDriver(m_videoDriver.get()));
        environment = ferrix::adopt(new ferrix::gui::CGUIEnvironment(
            m_fileSystem, m_videoDriver.get(), m_osOperator.get()));
    }
    ~GUITestDevice() override { environment.reset(); }

    RecordingDriver& driver() { return *static_cast<RecordingDriver*>(m_videoDriver.get()); }

    RecordingDriver::CallLog log;
    boost::intrusive_ptr<ferrix::gui::CGUIEnvironment> environment;
};

}  // namespace testing_support
