#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/io/IFileSystem.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix
{
namespace gui
{
class ICursorControl;
class CGUIEnvironment;
}  // namespace gui
namespace video
{
class IVideoDriver;
}  // namespace video

namespace scene
{

class IMeshCache;
class ISceneNode;

/// Owner of the scene tree. The driver, cursor control, mesh cache and GUI environment are not
/// owned; the file system is held.
class CSceneManager : public IReferenceCounted
{
public:
    CSceneManager(video::IVideoDriver* driver, boost::intrusive_ptr<io::IFileSystem> fileSystem,
                  gui::ICursorControl* cursorControl, IMeshCache* meshCache,
                  gui::CGUIEnvironment* guiEnvironment);
    ~CSceneManager() override;

    video::IVideoDriver* getVideoDriver() const { return m_driver; }
    io::IFileSystem* getFileSystem() const { return m_fileSystem.get(); }
    gui::CGUIEnvironment* getGUIEnvironment() const { return m_guiEnvironment; }

    /// Advances the scene's animation by timeMs milliseconds; once a frame.
    virtual void update(core::f32 timeMs, bool force);
    /// Draws the subtree under node, or the whole scene for null, with the active camera.
    virtual void drawAll(ISceneNode* node = nullptr);

    /// Culling tests run only while this switch is on; off after construction.
    void setCullingEnabled(bool enabled) { m_cullingEnabled = enabled; }
    bool isCullingEnabled() const { return m_cullingEnabled; }

private:
    video::IVideoDriver* m_driver;
    boost::intrusive_ptr<io::IFileSystem> m_fileSystem;
    gui::ICursorControl* m_cursorControl;
    IMeshCache* m_meshCache;
    gui::CGUIEnvironment* m_guiEnvironment;
    bool m_cullingEnabled = false;
};

}  // namespace scene
}  // namespace ferrix
