#pragma once

#include "ferrix/io/CFileSystem.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix
{
class IOSOperator;
namespace gui
{
class CGUIEnvironment;
class ICursorControl;
}  // namespace gui
namespace scene
{
class CSceneManager;
}  // namespace scene
namespace video
{
class IVideoDriver;
}  // namespace video

/// The factory through which the engine device makes its file system, scene manager and GUI
/// environment. Constructing a factory (of any derived class) makes it the one in use.
class CIrrFactory
{
public:
    CIrrFactory();
    virtual ~CIrrFactory();
    CIrrFactory(const CIrrFactory&) = delete;
    CIrrFactory& operator=(const CIrrFactory&) = delete;

    /// A new file system, held by the returned pointer.
    [[nodiscard]] virtual boost::intrusive_ptr<io::CFileSystem> createFileSystem();
    /// A new scene manager with no mesh cache, held by the returned pointer.
    [[nodiscard]] virtual boost::intrusive_ptr<scene::CSceneManager> createSceneManager(
        video::IVideoDriver* driver, boost::intrusive_ptr<io::IFileSystem> fileSystem,
        gui::ICursorControl* cursorControl, gui::CGUIEnvironment* guiEnvironment);
    /// A new GUI environment, held by the returned pointer.
    [[nodiscard]] virtual boost::intrusive_ptr<gui::CGUIEnvironment> createGUIEnvironment(
        boost::intrusive_ptr<io::IFileSystem> fileSystem, video::IVideoDriver* driver,
        IOSOperator* osOperator);

    /// The factory in use: the most recently constructed one, else a default made once.
    static CIrrFactory* getInstance();

    static CIrrFactory* s_instance;
};

}  // namespace ferrix
