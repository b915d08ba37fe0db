#include "ferrix/gui/CGUIEnvironment.h"

#include <utility>

namespace ferrix::gui
{

CGUIEnvironment::CGUIEnvironment(boost::intrusive_ptr<io::IFileSystem> fileSystem,
                                 video::IVideoDriver* driver, IOSOperator* osOperator)
    : m_fileSystem(std::move(fileSystem)), m_driver(driver), m_osOperator(osOperator)
{
}

CGUIEnvironment::~CGUIEnvironment() = default;

// No element exists yet, so there is nothing to draw.
void CGUIEnvironment::drawAll() {}

bool CGUIEnvironment::postEventFromUser(const SEvent&)
{
    return false;
}

}  // namespace ferrix::gui
