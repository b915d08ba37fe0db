#pragma once

#include "Core/Verizude/SceneManager.h"

#include "ferrix/collada/CCameraSceneNode.h"
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/IVideoDriver.h"

#include <boost/intrusive_ptr.hpp>
#include <gtest/gtest.h>

#include <cstddef>

/// The bundle's sample scene (the crate in the middle of the picture, the pillar beside it)
/// under the game's scene manager: its own camera made the active one, its lamp a level light.
/// Null (with a test failure) when the scene cannot be built. Run from the sample bundle's folder.
inline boost::intrusive_ptr<ferrix::collada::CRootSceneNode> ShowSampleScene(
    ferrix::video::IVideoDriver* driver, SceneManager& manager)
{
    boost::intrusive_ptr<ferrix::collada::CRootSceneNode> scene =
        ferrix::collada::CColladaDatabase::constructScene(driver, "data/3d/sample_scene.bdae");
    EXPECT_NE(scene, nullptr);
    if (scene == nullptr || scene->getCameras().size() != 1u)
    {
        ADD_FAILURE() << "the sample scene has one camera";
        return nullptr;
    }
    manager.getRootSceneNode()->addChild(scene.get());
    manager.setActiveCamera(scene->getCameras().front());
    ferrix::scene::ISceneNode::NodeArray lights;
    manager.getSceneNodesFromType(ferrix::scene::ESNT_LIGHT, lights);
    manager.GetLightSetManager().m_levelLights.assign(lights.begin(), lights.end());
    return scene;
}

/// The pixel at x, y of a screenshot (RGB, top row first), opaque.
inline ferrix::video::SColor PixelAt(const ferrix::video::CImage& image, ferrix::core::s32 x,
                                     ferrix::core::s32 y)
{
    const ferrix::core::u8* p = image.getData() + static_cast<std::size_t>(y) * image.getPitch() +
                                static_cast<std::size_t>(x) * 3;
    return ferrix::video::SColor(255, p[0], p[1], p[2]);
}

/// Whether c is the bundle's sky colour (unlit light blue).
inline bool IsSkyBlue(ferrix::video::SColor c)
{
    return c.getBlue() > 220 && c.getGreen() > 120 && c.getGreen() < 190 && c.getRed() < 90;
}
