// A flash movie on a quad of the 3D scene, hit-tested through the engine's screen ray.
#include "quire/scene_node.h"

#include "quire/character.h"
#include "quire/player.h"
#include "quire/root.h"
#include "quire/value_types.h"
#include "twips.h"

#include "ferrix/core/triangle3d.h"
#include "ferrix/scene/ISceneCollisionManager.h"
#include "ferrix/scene/ISceneNode.h"

#include <algorithm>
#include <limits>

namespace quire
{

scene_node::scene_node(const ferrix::scene::ISceneNode* carrier,
                       ferrix::scene::ISceneCollisionManager* collision, player* owner,
                       const std::array<ferrix::core::vector3df, 4>& corners)
    : m_carrier(carrier), m_collision(collision), m_vertices(corners), m_player(owner)
{
    m_triangles[0] = {corners[0], corners[1], corners[2]};
    m_triangles[1] = {corners[0], corners[2], corners[3]};
}

void scene_node::get_world_mouse(int* x, int* y)
{
    update_inverse_transform();
    *x = static_cast<int>(m_mouse_x);
    *y = static_cast<int>(m_mouse_y);
}

void scene_node::get_local_mouse(character* ch, float* x, float* y)
{
    update_inverse_transform();
    point p{m_mouse_x * TWIPS_PER_PIXEL, m_mouse_y * TWIPS_PER_PIXEL};
    if (character* parent = ch != nullptr ? ch->get_parent() : nullptr)
    {
        const point movie = p;
        parent->get_world_matrix().transform_by_inverse(&p, movie);
    }
    *x = p.m_x;
    *y = p.m_y;
}

void scene_node::update_inverse_transform()
{
    root* movieRoot = m_player != nullptr ? m_player->get_root() : nullptr;
    if (movieRoot == nullptr || m_carrier == nullptr || m_collision == nullptr)
    {
        return;
    }
    const float cursorX = movieRoot->get_raw_cursor_x();
    const float cursorY = movieRoot->get_raw_cursor_y();
    const ferrix::core::matrix4& placed = m_carrier->getAbsoluteTransformation();
    if (m_has_cache && cursorX == m_cursor_x && cursorY == m_cursor_y &&
        placed == m_cached_transform)
    {
        return;
    }
    ++m_ray_count;
    const ferrix::core::line3df ray = m_collision->getRayFromScreenCoordinates(
        {static_cast<int>(cursorX), static_cast<int>(cursorY)}, nullptr);
    ferrix::core::vector3df uv;
    if (get_collision_uv(ray, &uv))
    {
        point p{uv.x * static_cast<float>(movieRoot->get_viewport_width()),
                uv.y * static_cast<float>(movieRoot->get_viewport_height())};
        movieRoot->screen_to_logical(&p);
        m_mouse_x = p.m_x;
        m_mouse_y = p.m_y;
    }
    else
    {
        m_mouse_x = MISS;
        m_mouse_y = MISS;
    }
    m_cached_transform = placed;
    m_has_cache = true;
    m_cursor_x = cursorX;
    m_cursor_y = cursorY;
}

bool scene_node::get_collision_uv(const ferrix::core::line3df& ray,
                                  ferrix::core::vector3df* uv) const
{
    using ferrix::core::vector3df;
    const ferrix::core::matrix4& m = m_carrier->getAbsoluteTransformation();
    vector3df dir = ray.end - ray.start;
    const float length = dir.getLengthSQ();
    dir.normalize();
    const vector3df low(std::min(ray.start.x, ray.end.x), std::min(ray.start.y, ray.end.y),
                        std::min(ray.start.z, ray.end.z));
    const vector3df high(std::max(ray.start.x, ray.end.x), std::max(ray.start.y, ray.end.y),
                         std::max(ray.start.z, ray.end.z));
    float best = std::numeric_limits<float>::max();
    bool hit = false;
    vector3df point;
    for (const auto& local : m_triangles)
    {
        std::array<vector3df, 3> c;
        for (std::size_t k = 0; k < 3; ++k)
        {
            m.transformVect(c[k], local[k]);
        }
        auto spans = [&](float vector3df::*axis)
        {
            const bool above = std::any_of(
                c.begin(), c.end(), [&](const vector3df& v) { return v.*axis >= low.*axis; });
            const bool below = std::any_of(
                c.begin(), c.end(), [&](const vector3df& v) { return v.*axis <= high.*axis; });
            return above && below;
        };
        if (!spans(&vector3df::x) || !spans(&vector3df::y) || !spans(&vector3df::z))
        {
            continue;
        }
        if (std::none_of(c.begin(), c.end(),
                         [&](const vector3df& v) { return v.getDistanceFromSQ(ray.start) < best; }))
        {
            continue;
        }
        vector3df at;
        if (!ferrix::core::triangle3df(c[0], c[1], c[2])
                 .getIntersectionWithLine(ray.start, dir, at))
        {
            continue;
        }
        const float d1 = at.getDistanceFromSQ(ray.start);
        const float d2 = at.getDistanceFromSQ(ray.end);
        if (d1 < length && d2 < length && d1 < best)
        {
            hit = true;
            best = d1;
            point = at;
        }
    }
    if (!hit)
    {
        return false;
    }
    ferrix::core::matrix4 inverse;
    if (!m.getInverse(inverse))
    {
        return false;
    }
    inverse.transformVect(point);
    const vector3df& o = m_vertices[m_indices[0]];
    const vector3df uAxis = m_vertices[m_indices[1]] - o;
    const vector3df vAxis = m_vertices[m_indices[2]] - o;
    if (uAxis.getLengthSQ() <= 0.0f || vAxis.getLengthSQ() <= 0.0f)
    {
        return false;  // a quad without area has no texture coordinates
    }
    const vector3df rel = point - o;
    uv->x = rel.dotProduct(uAxis) / uAxis.getLengthSQ();
    uv->y = rel.dotProduct(vAxis) / vAxis.getLengthSQ();
    uv->z = 0.0f;
    return true;
}

}  // namespace quire
