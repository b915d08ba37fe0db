#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/io/IFileSystem.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix
{
class IEventReceiver;
class IOSOperator;
struct SEvent;
namespace video
{
class IVideoDriver;
}  // namespace video

namespace gui
{

/// The engine GUI's root. The driver and OS operator are not owned; the file system is held.
class CGUIEnvironment : public IReferenceCounted
{
public:
    CGUIEnvironment(boost::intrusive_ptr<io::IFileSystem> fileSystem, video::IVideoDriver* driver,
                    IOSOperator* osOperator);
    ~CGUIEnvironment() override;

    io::IFileSystem* getFileSystem() const { return m_fileSystem.get(); }
    video::IVideoDriver* getVideoDriver() const { return m_driver; }
    IOSOperator* getOSOperator() const { return m_osOperator; }

    /// Draws every element, in tree order; once a frame inside the 2D drawing.
    virtual void drawAll();
    /// Offers event to the elements; true when one consumed it. No element consumes one yet.
    virtual bool postEventFromUser(const SEvent& event);
    /// The receiver (not owned, may be null) that gets the GUI events no element consumes.
    virtual void setUserEventReceiver(IEventReceiver* receiver) { m_userReceiver = receiver; }
    IEventReceiver* getUserEventReceiver() const { return m_userReceiver; }

private:
    boost::intrusive_ptr<io::IFileSystem> m_fileSystem;
    video::IVideoDriver* m_driver;
    IOSOperator* m_osOperator;
    IEventReceiver* m_userReceiver = nullptr;
};

}  // namespace gui
}  // namespace ferrix
