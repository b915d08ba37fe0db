#pragma once

#include "Game/Level/Level.h"

#include "ferrix/scene/CCameraSceneNode.h"
#include "ferrix/scene/SViewVolume.h"

#include <boost/intrusive_ptr.hpp>

/// Gives level the view frustum of an engine camera 1500 units above (x, y) looking straight
/// down (72° field of view, 4:3): it sees about ±1450 units in x and ±1090 in y around the point.
inline void LookDownAt(Level& level, float x, float y)
{
    boost::intrusive_ptr<ferrix::scene::CCameraSceneNode> camera(
        new ferrix::scene::CCameraSceneNode(-1, {x, y, 1500}, {x, y, 0}, false), false);
    camera->updateAbsolutePosition(false);
    camera->recalculateMatrices();
    for (int i = 0; i < Level::FRUSTUM_PLANE_COUNT; ++i)
    {
        level.m_viewFrustum[i] = camera->getViewFrustum()->Planes[i];
    }
    level.m_hasCamera = true;
}
