#include "gui/CGUIMeshViewer.h"

#include "ferrix/core/CMatrix4.h"
#include "ferrix/gui/IGUIEnvironment.h"
#include "ferrix/gui/IGUISkin.h"
#include "ferrix/os/Timer.h"
#include "ferrix/scene/CMeshBuffer.h"
#include "ferrix/scene/IAnimatedMesh.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/IRenderTarget.h"
#include "ferrix/video/IVideoDriver.h"

namespace ferrix::gui
{

using core::rect;
using core::s32;

namespace
{

/// Engine milliseconds per animation frame (50 frames a second).
constexpr core::u32 FRAME_TIME_MS = 20;
/// The technique set when the viewer has no material.
constexpr core::u8 NO_TECHNIQUE = 255;

}  // namespace

CGUIMeshViewer::CGUIMeshViewer(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                               const rect<s32>& rectangle)
    : IGUIMeshViewer(EGUIET_MESH_VIEWER, environment, parent, id, rectangle)
{
}

CGUIMeshViewer::~CGUIMeshViewer()
{
    m_mesh.reset();
    m_material.reset();
}

void CGUIMeshViewer::setMesh(const boost::intrusive_ptr<scene::IAnimatedMesh>& mesh)
{
    m_mesh = mesh;
}

boost::intrusive_ptr<scene::IAnimatedMesh> CGUIMeshViewer::getMesh() const
{
    return m_mesh;
}

void CGUIMeshViewer::setMaterial(const boost::intrusive_ptr<video::CMaterial>& material)
{
    m_material = material;
}

boost::intrusive_ptr<video::CMaterial> CGUIMeshViewer::getMaterial() const
{
    return m_material;
}

s32 CGUIMeshViewer::frameAt(core::u32 timeMs, core::u32 frameCount)
{
    return frameCount == 0 ? 0 : static_cast<s32>((timeMs / FRAME_TIME_MS) % frameCount);
}

void CGUIMeshViewer::draw()
{
    if (!IsVisible)
        return;
    rect<s32> view(AbsoluteRect.upperLeftCorner.x + 1, AbsoluteRect.upperLeftCorner.y + 1,
                   AbsoluteRect.lowerRightCorner.x - 1, AbsoluteRect.lowerRightCorner.y - 1);
    view.clipAgainst(AbsoluteClippingRect);
    if (IGUISkin* skin = Environment->getSkin())
    {
        // The frame lines cover the element's border, even where no view is left inside.
        const s32 l = AbsoluteRect.upperLeftCorner.x, t = AbsoluteRect.upperLeftCorner.y;
        const s32 r = AbsoluteRect.lowerRightCorner.x, b = AbsoluteRect.lowerRightCorner.y;
        const video::SColor shadow = skin->getColor(EGDC_3D_SHADOW);
        const video::SColor light = skin->getColor(EGDC_3D_HIGH_LIGHT);
        skin->draw2DRectangle(this, shadow, rect<s32>(l, t, r, t + 1), &AbsoluteClippingRect);
        skin->draw2DRectangle(this, shadow, rect<s32>(l, t, l + 1, b), &AbsoluteClippingRect);
        skin->draw2DRectangle(this, light, rect<s32>(r - 1, t, r, b), &AbsoluteClippingRect);
        skin->draw2DRectangle(this, light, rect<s32>(l, b - 1, r, b), &AbsoluteClippingRect);
    }
    if (m_mesh)
        drawMesh(view);
    IGUIElement::draw();
}

void CGUIMeshViewer::drawMesh(const rect<s32>& view)
{
    video::IVideoDriver* driver = Environment->getVideoDriver();
    const boost::intrusive_ptr<video::IRenderTarget> target =
        driver != nullptr ? driver->getCurrentRenderTarget() : nullptr;
    if (!target)
        return;
    const rect<s32> oldViewport = target->getViewport();
    target->setViewport(view);
    driver->setTransform(video::ETS_WORLD, core::matrix4());
    driver->setMaterial(m_material, m_material ? m_material->getTechnique() : NO_TECHNIQUE,
                        nullptr);
    const s32 frame = frameAt(os::Timer::getTime(), m_mesh->getFrameCount());
    if (const boost::intrusive_ptr<scene::IMesh> shown = m_mesh->getMesh(frame, 255, -1, -1))
    {
        for (core::u32 i = 0; i < shown->getMeshBufferCount(); ++i)
        {
            if (const boost::intrusive_ptr<scene::CMeshBuffer> buffer = shown->getMeshBuffer(i))
                driver->draw(buffer->Streams, buffer->Primitives, &buffer->Binding, buffer.get());
        }
    }
    target->setViewport(oldViewport);
}

}  // namespace ferrix::gui
