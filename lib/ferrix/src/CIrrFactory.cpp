#include "ferrix/CIrrFactory.h"

#include "ferrix/gui/CGUIEnvironment.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/scene/CSceneManager.h"

#include <utility>

namespace ferrix
{

CIrrFactory* CIrrFactory::s_instance = nullptr;

CIrrFactory::CIrrFactory()
{
    s_instance = this;
}

CIrrFactory::~CIrrFactory()
{
    // A factory that goes away must not stay in use.
    if (s_instance == this)
    {
        s_instance = nullptr;
    }
}

boost::intrusive_ptr<io::CFileSystem> CIrrFactory::createFileSystem()
{
    return boost::intrusive_ptr<io::CFileSystem>(new (memory::EMH_DEFAULT) io::CFileSystem());
}

boost::intrusive_ptr<scene::CSceneManager> CIrrFactory::createSceneManager(
    video::IVideoDriver* driver, boost::intrusive_ptr<io::IFileSystem> fileSystem,
    gui::ICursorControl* cursorControl, gui::CGUIEnvironment* guiEnvironment)
{
    return adopt(new (memory::EMH_DEFAULT) scene::CSceneManager(
        driver, std::move(fileSystem), cursorControl, nullptr, guiEnvironment));
}

boost::intrusive_ptr<gui::CGUIEnvironment> CIrrFactory::createGUIEnvironment(
    boost::intrusive_ptr<io::IFileSystem> fileSystem, video::IVideoDriver* driver,
    IOSOperator* osOperator)
{
    return adopt(new (memory::EMH_DEFAULT)
                     gui::CGUIEnvironment(std::move(fileSystem), driver, osOperator));
}

CIrrFactory* CIrrFactory::getInstance()
{
    if (s_instance == nullptr)
    {
        static CIrrFactory s_default;
        // A default made earlier may have been displaced by a factory that is gone since.
        s_instance = &s_default;
    }
    return s_instance;
}

}  // namespace ferrix
