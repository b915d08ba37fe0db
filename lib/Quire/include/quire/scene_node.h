#pragma once

#include "ferrix/core/CMatrix4.h"
#include "ferrix/core/line3d.h"
#include "ferrix/core/vector3d.h"

#include <array>
#include <cstdint>

namespace ferrix::scene
{
class ISceneNode;
class ISceneCollisionManager;
}  // namespace ferrix::scene

namespace quire
{

class character;
class player;

/// A flash movie shown on a flat quad of the 3D scene: the cursor's screen position is cast as
/// a ray through the active camera, met with the quad, and turned into movie coordinates. The
/// answer is kept until the cursor or the quad's placement changes. Main thread only.
class scene_node
{
public:
    static constexpr const char* NODE_NAME = "quire_scene_node";
    /// The mouse position reported while the cursor's ray misses the quad.
    static constexpr float MISS = -100000.0f;

    /// carrier places the quad in the world (its absolute transformation), collision casts the
    /// screen rays, owner's root gives the cursor and the viewport; none is owned. corners are
    /// the quad's corners in the carrier's space, in order: the movie's top left (the origin),
    /// top right (end of u), bottom right, bottom left (end of v).
    scene_node(const ferrix::scene::ISceneNode* carrier,
               ferrix::scene::ISceneCollisionManager* collision, player* owner,
               const std::array<ferrix::core::vector3df, 4>& corners);

    /// The mouse in movie pixels, truncated.
    void get_world_mouse(int* x, int* y);
    /// The mouse in twips in the space of ch's parent (the movie's space without one).
    void get_local_mouse(character* ch, float* x, float* y);
    /// Casts the cursor's ray again when the cursor or the carrier moved since the last time.
    void update_inverse_transform();
    /// Whether ray meets the quad within its length; the hit's texture coordinates (u, v) go to
    /// *uv only on a hit.
    bool get_collision_uv(const ferrix::core::line3df& ray, ferrix::core::vector3df* uv) const;
    /// How many rays were cast (for callers that check the caching).
    int get_ray_count() const { return m_ray_count; }

private:
    const ferrix::scene::ISceneNode* m_carrier;
    ferrix::scene::ISceneCollisionManager* m_collision;
    std::array<std::array<ferrix::core::vector3df, 3>, 2> m_triangles;
    std::array<ferrix::core::vector3df, 4> m_vertices;
    std::array<std::uint16_t, 3> m_indices = {0, 1, 3};
    ferrix::core::matrix4 m_cached_transform;
    bool m_has_cache = false;
    player* m_player;
    float m_cursor_x = 0.0f;
    float m_cursor_y = 0.0f;
    float m_mouse_x = MISS;
    float m_mouse_y = MISS;
    int m_ray_count = 0;
};

}  // namespace quire
