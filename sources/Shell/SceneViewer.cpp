#include "Shell/SceneViewer.h"

#include "Core/Application/Application.h"
#include "Core/Verizude/FileSystemBase.h"
#include "Core/Verizude/SceneManager.h"

#include "ferrix/IDevice.h"
#include "ferrix/collada/CCameraSceneNode.h"
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/collada/IParticleSystemSceneNode.h"
#include "ferrix/collada/ISceneNodeAnimator.h"
#include "ferrix/io/CFileSystem.h"
#include "ferrix/os/Printer.h"
#include "ferrix/scene/CCameraSceneNode.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/video/IVideoDriver.h"
#include "platform/GLView.h"

#include <algorithm>
#include <vector>

namespace
{

/// The landscape turn the game also draws in (its right-landscape orientation).
constexpr ferrix::video::E_ORIENTATION VIEWER_ORIENTATION = ferrix::video::EO_270;
/// How far the fallback camera stands from the scene, in multiples of the scene's extent.
constexpr float CAMERA_DISTANCE_EXTENTS = 1.5f;
const ferrix::video::SColor BACKGROUND(255, 40, 48, 64);
/// Poses sampled over one lap of the animation to frame its whole range of motion.
constexpr int MOTION_SAMPLES = 16;
/// How long the emitters of a scene run before the viewer frames it: long enough for the
/// effects' particles to reach their farthest.
constexpr int PARTICLE_FLIGHT_MS = 2000;

/// The emitters below node, in tree order.
void FindEmitters(const ferrix::scene::ISceneNode& node,
                  std::vector<const ferrix::collada::IParticleSystemSceneNode*>& emitters)
{
    for (const ferrix::scene::ISceneNode& child : node.getChildren())
    {
        if (const auto* emitter =
                dynamic_cast<const ferrix::collada::IParticleSystemSceneNode*>(&child))
        {
            emitters.push_back(emitter);
        }
        FindEmitters(child, emitters);
    }
}

}  // namespace

SceneViewer::SceneViewer(platform::GLView* view) : PlatformGLLayerHolder(view), m_view(view)
{
    if (m_view != nullptr)
    {
        initWithLayer(platformLayer());
    }
}

SceneViewer::~SceneViewer() = default;

bool SceneViewer::Open(const char* bundleDir, const char* sceneFile)
{
    if (m_view == nullptr)
    {
        return false;
    }
    // The device stands for the handset: its frame is portrait and the driver turns it.
    const float scale = m_view->contentScale();
    const int shortPt = std::min(m_view->boundsWidthPt(), m_view->boundsHeightPt());
    const int longPt = std::max(m_view->boundsWidthPt(), m_view->boundsHeightPt());
    ferrix::SCreationParameters params;
    params.WindowSize = ferrix::core::dimension2d<ferrix::core::s32>(
        static_cast<ferrix::core::s32>(static_cast<float>(shortPt) * scale),
        static_cast<ferrix::core::s32>(static_cast<float>(longPt) * scale));
    params.Bits = 32;
    params.ZBufferBits = 24;
    params.ScaleFactor = scale;
    m_device = ferrix::createDeviceEx(params);
    if (m_device == nullptr)
    {
        ferrix::os::Printer::log("scene viewer: the engine device cannot be created",
                                 ferrix::ELL_ERROR);
        return false;
    }
    if (!m_device->getFileSystem()->changeWorkingDirectoryTo(bundleDir))
    {
        ferrix::os::Printer::log("scene viewer: the bundle cannot be opened", bundleDir,
                                 ferrix::ELL_ERROR);
        return false;
    }
    Application::ConfigureAnimationCache(m_device.get());
    ferrix::video::IVideoDriver* driver = m_device->getVideoDriver();
    driver->setOrientation(VIEWER_ORIENTATION);
    // Small draws are batched as in the game, so that the viewer shows the game's picture.
    driver->setOption(ferrix::video::EDO_DYNAMIC_BATCHING, true);
    // A missing file is named once here: the file system and the scene file reader below would
    // each log it again on the way to the same failure.
    const auto* files = dynamic_cast<const FileSystemBase*>(m_device->getFileSystem());
    if (files != nullptr && !files->canOpenFile(sceneFile))
    {
        ferrix::os::Printer::log("scene viewer: no such scene file in the bundle", sceneFile,
                                 ferrix::ELL_ERROR);
        return false;
    }
    const boost::intrusive_ptr<ferrix::collada::CRootSceneNode> scene =
        ferrix::collada::CColladaDatabase::constructScene(driver, sceneFile, true);
    if (!scene)
    {
        ferrix::os::Printer::log("scene viewer: the scene cannot be built", sceneFile,
                                 ferrix::ELL_ERROR);
        return false;
    }
    ferrix::scene::CSceneManager* manager = m_device->getSceneManager();
    manager->getRootSceneNode()->addChild(scene.get());
    manager->setAmbientLight(ferrix::video::SColorf(0.2f, 0.2f, 0.2f, 1.0f));
    if (!scene->getCameras().empty())
    {
        manager->setActiveCamera(scene->getCameras().front());
    }
    else
    {
        AddViewerCamera(*scene);
    }
    if (auto* gameScene = dynamic_cast<SceneManager*>(manager))
    {
        // The game's scene lights with the level's lights: here, every light of the scene.
        ferrix::scene::ISceneNode::NodeArray lights;
        manager->getSceneNodesFromType(ferrix::scene::ESNT_LIGHT, lights);
        gameScene->GetLightSetManager().m_levelLights.assign(lights.begin(), lights.end());
    }
    ferrix::os::Printer::logf(ferrix::ELL_INFORMATION, "scene viewer: %s, %u top nodes", sceneFile,
                              static_cast<unsigned>(scene->getChildren().size()));
    return true;
}

ferrix::core::aabbox3df SceneViewer::MotionBox(const ferrix::collada::CRootSceneNode& scene)
{
    // Laps of the scene's animation, stepped through the scene manager as frames would step
    // them: the box holds every pose and every particle the emitters sent meanwhile, and the
    // laps end where they began.
    ferrix::scene::CSceneManager* manager = m_device->getSceneManager();
    manager->update(0.0f, false);
    ferrix::core::aabbox3df box(-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f);
    bool any = scene.computeBoundingBox(box);
    const auto* animator = scene.getAnimators().empty()
                               ? nullptr
                               : dynamic_cast<const ferrix::collada::ISceneNodeAnimator*>(
                                     scene.getAnimators().front().get());
    const int lengthMs = animator != nullptr ? animator->getLength() : 0;
    std::vector<const ferrix::collada::IParticleSystemSceneNode*> emitters;
    FindEmitters(scene, emitters);
    int lapMs = lengthMs;
    if (!emitters.empty())
    {
        // Particles show how far they fly only once they have flown.
        lapMs = lengthMs > 0 ? lengthMs * ((PARTICLE_FLIGHT_MS + lengthMs - 1) / lengthMs)
                             : PARTICLE_FLIGHT_MS;
    }
    const auto add = [&box, &any](const ferrix::core::aabbox3df& part)
    {
        box = any ? box : part;
        box.addInternalBox(part);
        any = true;
    };
    for (int i = 0; lapMs > 0 && i < MOTION_SAMPLES; ++i)
    {
        manager->update(static_cast<float>(lapMs) / MOTION_SAMPLES, false);
        ferrix::core::aabbox3df pose;
        if (scene.computeBoundingBox(pose))
        {
            add(pose);
        }
        for (const ferrix::collada::IParticleSystemSceneNode* emitter : emitters)
        {
            if (emitter->getParticleCount() > 0)
            {
                add(emitter->getTransformedBoundingBox());
            }
        }
    }
    return box;
}

void SceneViewer::AddViewerCamera(const ferrix::collada::CRootSceneNode& scene)
{
    ferrix::scene::CSceneManager* manager = m_device->getSceneManager();
    const ferrix::core::aabbox3df box = MotionBox(scene);
    const ferrix::core::vector3df centre = box.getCenter();
    const float extent = std::max((box.maxEdge - box.minEdge).getLength(), 1.0f);
    // glTF content faces +Z: the camera stands in front of it, a little above.
    const ferrix::core::vector3df eye =
        centre + ferrix::core::vector3df(0.0f, 0.25f, 1.0f) * (extent * CAMERA_DISTANCE_EXTENTS);
    ferrix::scene::ICameraSceneNode* camera = manager->addCameraSceneNode(nullptr, eye, centre);
    manager->addLightSceneNode(camera, ferrix::core::vector3df(0.0f, 0.0f, 0.0f),
                               ferrix::video::SColorf(1.0f, 1.0f, 1.0f, 1.0f),
                               extent * CAMERA_DISTANCE_EXTENTS * 4.0f);
}

void SceneViewer::DrawFrame(float stepMs)
{
    if (m_device == nullptr || !m_device->run())
    {
        return;
    }
    ferrix::video::IVideoDriver* driver = m_device->getVideoDriver();
    m_view->setPresentationTurn(static_cast<int>(driver->getOrientation()));
    driver->setClearColor(BACKGROUND);
    driver->clearBuffers(ferrix::video::ECB_COLOR | ferrix::video::ECB_DEPTH);
    if (!driver->beginScene())
    {
        return;
    }
    ferrix::scene::CSceneManager* manager = m_device->getSceneManager();
    manager->update(stepMs, false);
    manager->drawAll();
    (void)driver->endScene();
    (void)driver->swapBuffers(0);
}
