#pragma once

#include "ferrix/io/CFileSystem.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/IMeshSceneNode.h"
#include "ferrix/scene/geometryCreator.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/IVideoDriver.h"
#include "support/video/SceneFrame.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdlib>

// Scenes of small meshes drawn with dynamic batching off and on, to compare the pictures and
// count the draws.
namespace testing_support
{

/// A scene manager over driver with a camera at (0, 0, -12) looking at the origin, one white
/// point light up left in front and a grey ambient light.
class BatchingScene
{
public:
    explicit BatchingScene(ferrix::video::IVideoDriver& gl)
        : driver(gl),
          fileSystem(new ferrix::io::CFileSystem()),
          manager(new ferrix::scene::CSceneManager(&driver, fileSystem.get(), nullptr, nullptr,
                                                   nullptr),
                  false)
    {
        driver.initBatchingData(65536 * 12, 65536 * 6);
        manager->addCameraSceneNode(nullptr, ferrix::core::vector3df(0, 0, -12),
                                    ferrix::core::vector3df(0, 0, 0));
        manager->addLightSceneNode(nullptr, ferrix::core::vector3df(-4, 3, -6),
                                   ferrix::video::SColorf(1, 1, 1, 1), 1000.0f);
        manager->setAmbientLight(ferrix::video::SColorf(0.2f, 0.2f, 0.2f, 1.0f));
    }

    /// A cube of side size with the given vertex attributes (position always) drawn with
    /// material at position, turned by rotation.
    ferrix::scene::IMeshSceneNode* addCube(
        ferrix::core::u32 attributes,
        const boost::intrusive_ptr<ferrix::video::CMaterial>& material,
        const ferrix::core::vector3df& position,
        const ferrix::core::quaternion& rotation = ferrix::core::quaternion(),
        ferrix::core::f32 size = 1.0f)
    {
        const boost::intrusive_ptr<ferrix::scene::IMesh> mesh =
            ferrix::scene::createCubeMesh(attributes, &driver, size);
        mesh->setMaterial(0, material, nullptr);
        ferrix::scene::IMeshSceneNode* cube =
            manager->addMeshSceneNode(mesh, nullptr, -1, position);
        cube->setRotation(rotation);
        return cube;
    }

    /// Draws one frame on black with batching on or off; its screenshot and draw calls.
    boost::intrusive_ptr<ferrix::video::CImage> draw(bool batching, ferrix::core::u32& drawCalls)
    {
        driver.setOption(ferrix::video::EDO_DYNAMIC_BATCHING, batching);
        boost::intrusive_ptr<ferrix::video::CImage> picture =
            drawSceneFrame(driver, *manager, ferrix::video::SColor(255, 0, 0, 0));
        drawCalls = driver.getDrawCallCount();
        return picture;
    }

    ferrix::video::IVideoDriver& driver;
    boost::intrusive_ptr<ferrix::io::CFileSystem> fileSystem;
    boost::intrusive_ptr<ferrix::scene::CSceneManager> manager;
};

/// Bytes of two R8G8B8 pictures of one size that differ by more than tolerance.
inline int differingBytes(const ferrix::video::CImage& a, const ferrix::video::CImage& b,
                          int tolerance = 1)
{
    int differing = 0;
    const ferrix::core::s32 width = a.getDimension().width;
    for (ferrix::core::s32 y = 0; y < a.getDimension().height; ++y)
    {
        for (ferrix::core::s32 x = 0; x < width * 3; ++x)
        {
            const int left = a.getData()[y * a.getPitch() + x];
            const int right = b.getData()[y * b.getPitch() + x];
            differing += std::abs(left - right) > tolerance ? 1 : 0;
        }
    }
    return differing;
}

/// R, G, B of pixel (x, y) of an R8G8B8 picture, top row first.
inline ferrix::video::SColor pixelAt(const ferrix::video::CImage& image, ferrix::core::s32 x,
                                     ferrix::core::s32 y)
{
    const ferrix::core::u8* p = image.getData() + y * image.getPitch() + x * 3;
    return ferrix::video::SColor(255, p[0], p[1], p[2]);
}

}  // namespace testing_support
