#pragma once

#include "ferrix/scene/ICameraSceneNode.h"

#include <boost/intrusive_ptr.hpp>

class MenuBase;
namespace quire
{
struct render_state;
}

/// The avatar pane of the inventory sheets and the merchant: the local hero, live and animated,
/// drawn by a camera of the menu's own into the rectangle of the menu's clip "avatarpane". The
/// hero is moved to the origin and turned for the draw and put back afterwards. Main thread.
class AvatarPane
{
public:
    using CameraPtr = boost::intrusive_ptr<ferrix::scene::ICameraSceneNode>;

    static constexpr const char* CLIP = "avatarpane";
    static constexpr float FIELD_OF_VIEW_RAD = 0.558519f;
    static constexpr float ASPECT_RATIO = 1.5f;
    static constexpr float NEAR_PLANE = 10.0f;
    static constexpr float FAR_PLANE = 1000.0f;
    /// The hero's turn about the vertical axis while it is drawn.
    static constexpr float TURN_RAD = -0.5f;

    /// A camera behind the local hero (a child of the hero's node) made the active camera; the
    /// hero is put into its idle state unless it is dead. Null without a scene, a hero or its
    /// node (logged).
    static CameraPtr CreateCamera();
    /// Takes camera out of the scene and drops it; then restore (when not null) becomes the
    /// active camera.
    static void DestroyCamera(CameraPtr& camera, ferrix::scene::ICameraSceneNode* restore);
    /// Registers draw as the display callback of the menu's "avatarpane" clip with the menu as
    /// user data; false without a movie or the clip.
    static bool RegisterCallback(MenuBase& menu, void (*draw)(const quire::render_state&, void*));
    /// Draws the hero into the menu's pane with camera (the pane's aspect ratio), then puts the
    /// hero, the level camera and the viewport back. Without a hero only the viewport is
    /// restored.
    static void Draw(MenuBase& menu, ferrix::scene::ICameraSceneNode* camera);
};
