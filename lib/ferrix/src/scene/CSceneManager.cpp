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

// The scene holds no nodes yet, so a frame has nothing to animate or draw.
void CSceneManager::update(core::f32, bool) {}

void CSceneManager::drawAll(ISceneNode*) {}

}  // namespace ferrix::scene
