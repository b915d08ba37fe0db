#include "Core/Verizude/IrrFactory.h"

#include "Core/Verizude/FileSystemIPhone.h"
#include "Core/Verizude/SceneManager.h"

#include "ferrix/memory/allocHooks.h"

IrrFactory IrrFactory::s_factory;

boost::intrusive_ptr<ferrix::io::CFileSystem> IrrFactory::createFileSystem()
{
    return boost::intrusive_ptr<ferrix::io::CFileSystem>(new (ferrix::memory::EMH_DEFAULT)
                                                             FileSystemIPhone());
}

boost::intrusive_ptr<ferrix::scene::CSceneManager> IrrFactory::createSceneManager(
    ferrix::video::IVideoDriver* driver, boost::intrusive_ptr<ferrix::io::IFileSystem> fileSystem,
    ferrix::gui::ICursorControl* cursorControl, ferrix::gui::CGUIEnvironment* guiEnvironment)
{
    return ferrix::adopt<ferrix::scene::CSceneManager>(
        new (ferrix::memory::EMH_DEFAULT)
            SceneManager(driver, fileSystem, cursorControl, guiEnvironment));
}
