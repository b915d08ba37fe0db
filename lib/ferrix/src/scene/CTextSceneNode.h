#pragma once

#include "ferrix/core/aabbox3d.h"
#include "ferrix/core/engineString.h"
#include "ferrix/core/vector3d.h"
#include "ferrix/gui/IGUIFont.h"
#include "ferrix/scene/ITextSceneNode.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::scene
{

class ISceneCollisionManager;

/// Draws its text with a GUI font centred on the pixel that shows the node's position, in the
/// transparent pass; never scaled with distance. Type "text"; no culling, a fixed box.
class CTextSceneNode : public ITextSceneNode
{
public:
    /// font may be null (nothing is drawn) and is held; collision (not held) projects the
    /// position; text must not be null. One reference held by the creator.
    CTextSceneNode(core::s32 id, gui::IGUIFont* font, ISceneCollisionManager* collision,
                   const core::vector3df& position, const wchar_t* text, video::SColor color);

    void setText(const wchar_t* text) override { m_text = text != nullptr ? text : L""; }
    void setTextColor(video::SColor color) override { m_color = color; }
    /// Registers the transparent pass, font or not. Always true.
    bool onRegisterSceneNode() override;
    /// Draws the text; nothing without a font or collision manager.
    void render(void* renderData) override;
    const core::aabbox3df& getBoundingBox() const override { return m_box; }
    E_SCENE_NODE_TYPE getType() const override;

    const core::stringw& getText() const { return m_text; }
    video::SColor getTextColor() const { return m_color; }

private:
    core::stringw m_text;
    video::SColor m_color;
    boost::intrusive_ptr<gui::IGUIFont> m_font;
    ISceneCollisionManager* m_collision;
    core::aabbox3df m_box{-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace ferrix::scene
