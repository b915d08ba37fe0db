#include "scene/CTextSceneNode.h"

#include "ferrix/os/Printer.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ISceneCollisionManager.h"
#include "ferrix/video/IVideoDriver.h"

namespace ferrix::scene
{

CTextSceneNode::CTextSceneNode(core::s32 id, gui::IGUIFont* font, ISceneCollisionManager* collision,
                               const core::vector3df& position, const wchar_t* text,
                               video::SColor color)
    : ITextSceneNode(id, position),
      m_text(text != nullptr ? text : L""),
      m_color(color),
      m_font(font),
      m_collision(collision)
{
    setAutomaticCulling(EAC_OFF);
}

bool CTextSceneNode::onRegisterSceneNode()
{
    if (CSceneManager* manager = getSceneManager())
    {
        (void)manager->registerNodeForRendering(this, nullptr, nullptr, RENDER_PASS_TRANSPARENT,
                                                nullptr, 0x7FFFFFFF);
    }
    return true;
}

void CTextSceneNode::render(void*)
{
    CSceneManager* manager = getSceneManager();
    if (!m_font || m_collision == nullptr || manager == nullptr)
    {
        return;
    }
    const core::position2di pixel = m_collision->getScreenCoordinatesFrom3DPosition(
        getAbsolutePosition(), manager->getActiveCamera());
    // The font inks in screen pixels: the scene's passes draw with the camera's transforms, so
    // the text takes the driver into 2D mode for itself unless a caller already did.
    video::IVideoDriver* driver = manager->getVideoDriver();
    const bool enter2D = driver != nullptr && driver->getSceneMode() != video::ESM_2D;
    if (enter2D && !driver->beginScene2D())
    {
        os::Printer::log("Text node: the driver could not enter 2D mode", ELL_ERROR);
        return;
    }
    m_font->draw(m_text.c_str(), core::rect<core::s32>(pixel.x, pixel.y, pixel.x + 1, pixel.y + 1),
                 m_color, true, true, nullptr);
    if (enter2D && !driver->endScene2D())
    {
        os::Printer::log("Text node: the driver could not leave 2D mode", ELL_ERROR);
    }
}

E_SCENE_NODE_TYPE CTextSceneNode::getType() const
{
    return static_cast<E_SCENE_NODE_TYPE>(makeSceneNodeTypeCode('t', 'e', 'x', 't'));
}

}  // namespace ferrix::scene
