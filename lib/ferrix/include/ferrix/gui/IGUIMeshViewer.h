#pragma once

#include "ferrix/gui/IGUIElement.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix
{
namespace scene
{
class IAnimatedMesh;
}  // namespace scene
namespace video
{
class CMaterial;
}  // namespace video

namespace gui
{

/// An element showing an animated mesh, looping at 50 frames a second of engine time, inside a
/// sunken one-pixel frame. Main thread only.
class IGUIMeshViewer : public IGUIElement
{
public:
    using IGUIElement::IGUIElement;

    /// Shows mesh (may be null: the frame only); the viewer holds it.
    virtual void setMesh(const boost::intrusive_ptr<scene::IAnimatedMesh>& mesh) = 0;
    virtual boost::intrusive_ptr<scene::IAnimatedMesh> getMesh() const = 0;
    /// The material set before the mesh is drawn (may be null); the viewer holds it.
    virtual void setMaterial(const boost::intrusive_ptr<video::CMaterial>& material) = 0;
    virtual boost::intrusive_ptr<video::CMaterial> getMaterial() const = 0;
};

}  // namespace gui
}  // namespace ferrix
