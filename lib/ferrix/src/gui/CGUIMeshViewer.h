#pragma once

#include "ferrix/gui/IGUIMeshViewer.h"

namespace ferrix::gui
{

/// The mesh viewer: the mesh is drawn with an identity world transform through the view and
/// projection the driver holds, into the element's rectangle less its frame.
class CGUIMeshViewer : public IGUIMeshViewer
{
public:
    CGUIMeshViewer(IGUIEnvironment* environment, IGUIElement* parent, core::s32 id,
                   const core::rect<core::s32>& rectangle);
    ~CGUIMeshViewer() override;

    void draw() override;
    void setMesh(const boost::intrusive_ptr<scene::IAnimatedMesh>& mesh) override;
    boost::intrusive_ptr<scene::IAnimatedMesh> getMesh() const override;
    void setMaterial(const boost::intrusive_ptr<video::CMaterial>& material) override;
    boost::intrusive_ptr<video::CMaterial> getMaterial() const override;

    /// The frame shown at engine time timeMs for a mesh of frameCount frames.
    static core::s32 frameAt(core::u32 timeMs, core::u32 frameCount);

private:
    /// Draws the mesh's frame of now into view.
    void drawMesh(const core::rect<core::s32>& view);

    boost::intrusive_ptr<video::CMaterial> m_material;
    boost::intrusive_ptr<scene::IAnimatedMesh> m_mesh;
};

}  // namespace ferrix::gui
