#include "ferrix/scene/CSceneManager.h"

#include <utility>

namespace ferrix::scene
{

CSceneManager::CSceneManager(video::IVideoDriver* driver,
                             boost::intrusive_ptr<io::IFileSystem> fileSystem,
                             gui::ICursorControl* cursorControl, IMeshCache* meshCache,
                             gui::CGUIEnvironment* guiEnvironment)
    : m_driver(driver),
      m_fileSystem(std::move(fileSystem)),
      m_cursorControl(cursorControl),
      m_meshCache(meshCache),
      m_guiEnvironment(guiEnvironment)
{
}

CSceneManager::~CSceneManager() = default;

}  // namespace ferrix::scene
