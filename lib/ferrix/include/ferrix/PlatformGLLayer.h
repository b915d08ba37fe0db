#pragma once

#include "ferrix/IGLLayer.h"

#include <memory>

namespace platform
{
class GLView;
}

namespace ferrix
{

/// The engine view's layer over the platform's view surface, with the surface's clipboard
/// while it has one. view is not owned and must outlive the layer; main thread only.
[[nodiscard]] std::unique_ptr<IGLLayer> createPlatformGLLayer(platform::GLView& view);

/// The layer over a platform view, for a class that derives from FerrixGLView and draws into the
/// platform's view: listed as a base before FerrixGLView, the layer is made before the engine's
/// view and outlives its teardown, which still makes the layer's context current.
class PlatformGLLayerHolder
{
protected:
    /// No layer when view is null; view is not owned and must outlive the holder.
    explicit PlatformGLLayerHolder(platform::GLView* view)
        : m_platformLayer(view != nullptr ? createPlatformGLLayer(*view) : nullptr)
    {
    }

    /// The layer, null without a view; owned by the holder.
    [[nodiscard]] IGLLayer* platformLayer() const { return m_platformLayer.get(); }

private:
    std::unique_ptr<IGLLayer> m_platformLayer;
};

}  // namespace ferrix
