#pragma once

#include "FerrixTestPaths.h"
#include "ferrix/IDevice.h"
#include "ferrix/SCreationParameters.h"
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/io/IWriteFile.h"
#include "ferrix/os/Timer.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ISceneCollisionManager.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/IImageWriter.h"
#include "ferrix/video/IVideoDriver.h"
#include "io/IoTestSupport.h"

#include "platform/HeadlessGLContext.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Scenes the data tools write as glTF (tools/write_gltf_scene.py with one of its scene options)
// and compile (tools/write_bdae.py), shown through the engine device on a headless OpenGL ES
// context of either version: the road from a glTF file to pixels.
namespace testing_support::tool_scenes
{

using namespace ferrix;
using core::vector3df;
using video::SColor;

constexpr core::s32 TOOL_SCENE_SIZE_PX = 128;
const SColor TOOL_SCENE_BACKGROUND(255, 0, 64, 0);

/// The scene file the data tools compile from the glTF their scene writer writes with option
/// (e.g. "--colour-clip") into folder as name.gltf and name.bdae; "" when a tool failed.
inline std::string compileToolScene(const std::string& folder, const std::string& name,
                                    const std::string& option)
{
    const std::string tools = std::string(FERRIX_SOURCE_DIR) + "/tools/";
    const std::string gltf = folder + "/" + name + ".gltf";
    const std::string bdae = folder + "/" + name + ".bdae";
    const std::string command = "python3 " + tools + "write_gltf_scene.py " + gltf + " " + option +
                                " && python3 " + tools + "write_bdae.py " + gltf + " " + bdae;
    return std::system(command.c_str()) == 0 ? bdae : std::string();
}

/// A compiled scene shown on a headless OpenGL ES context of one version under the scene
/// manager's ambient light of 0.4 grey, seen from 10 units along -Z looking at the origin.
class CToolSceneRun
{
public:
    CToolSceneRun(int glesVersion, const std::string& path)
        : m_context(platform::HeadlessGLContext::create(glesVersion, TOOL_SCENE_SIZE_PX,
                                                        TOOL_SCENE_SIZE_PX))
    {
        SCreationParameters params;
        params.WindowSize = core::dimension2d<core::s32>(TOOL_SCENE_SIZE_PX, TOOL_SCENE_SIZE_PX);
        m_device = m_context ? createDeviceEx(params) : nullptr;
        m_driver = m_device != nullptr ? m_device->getVideoDriver() : nullptr;
        m_manager = m_device != nullptr ? m_device->getSceneManager() : nullptr;
        m_root = m_driver != nullptr && !path.empty()
                     ? collada::CColladaDatabase::constructScene(m_driver, path.c_str(), true)
                     : nullptr;
        if (m_root != nullptr)
        {
            m_manager->setAmbientLight(video::SColorf(0.4f, 0.4f, 0.4f, 1.0f));
            m_manager->getRootSceneNode()->addChild(m_root.get());
            m_manager->setActiveCamera(
                m_manager->addCameraSceneNode(nullptr, vector3df(0, 0, -10), vector3df(0, 0, 0)));
        }
    }

    ~CToolSceneRun()
    {
        if (m_root != nullptr)
        {
            m_root->remove();
        }
    }

    CToolSceneRun(const CToolSceneRun&) = delete;
    CToolSceneRun& operator=(const CToolSceneRun&) = delete;

    /// Whether the scene was built and shown.
    bool loaded() const { return m_root != nullptr; }
    collada::CRootSceneNode& root() const { return *m_root; }

    /// Advances the scene by stepMs of the virtual clock, draws it and returns the picture
    /// (null, a failure recorded, when there is none).
    boost::intrusive_ptr<video::CImage> frame(core::f32 stepMs)
    {
        os::Timer::stopTimer();
        m_driver->setClearColor(TOOL_SCENE_BACKGROUND);
        m_driver->clearBuffers(video::ECB_COLOR | video::ECB_DEPTH);
        EXPECT_TRUE(m_driver->beginScene());
        m_manager->update(stepMs, false);
        m_manager->drawAll();
        EXPECT_TRUE(m_driver->endScene());
        os::Timer::startTimer();
        boost::intrusive_ptr<video::CImage> shot = m_driver->createScreenShot();
        EXPECT_NE(shot, nullptr) << "no screenshot";
        return shot;
    }

    /// Advances the scene by stepMs, draws it and reads the colours where each of points lands
    /// (the background where there is no picture).
    template <std::size_t N>
    std::array<SColor, N> colours(core::f32 stepMs, const std::array<vector3df, N>& points)
    {
        std::array<SColor, N> read;
        read.fill(TOOL_SCENE_BACKGROUND);
        const boost::intrusive_ptr<video::CImage> shot = frame(stepMs);
        for (std::size_t i = 0; shot != nullptr && i < N; ++i)
        {
            read[i] = at(*shot, points[i]);
        }
        return read;
    }

    /// The colour of shot where world lands on the screen (the background when it lands
    /// outside, a failure recorded).
    SColor at(const video::CImage& shot, const vector3df& world) const
    {
        const core::position2di p =
            m_manager->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(world,
                                                                                      nullptr);
        const bool inside =
            p.x >= 0 && p.y >= 0 && p.x < TOOL_SCENE_SIZE_PX && p.y < TOOL_SCENE_SIZE_PX;
        EXPECT_TRUE(inside) << world.x << ", " << world.y << ", " << world.z;
        if (!inside)
        {
            return TOOL_SCENE_BACKGROUND;
        }
        const core::u8* texel = shot.getData() + static_cast<std::size_t>(p.y) * shot.getPitch() +
                                static_cast<std::size_t>(p.x) * 3;
        return SColor(255, texel[0], texel[1], texel[2]);
    }

    /// When the running test has failed, writes shot as name.png beside the scene fixtures, so
    /// that what it saw can be looked at.
    static void keepOnFailure(const boost::intrusive_ptr<video::CImage>& shot,
                              const std::string& name)
    {
        if (shot == nullptr || !::testing::Test::HasFailure())
        {
            return;
        }
        const std::string path = std::string(FERRIX_SCENE_FIXTURE_DIR) + "/" + name + ".png";
        const boost::intrusive_ptr<io::IWriteFile> out = io::createWriteFile(path.c_str(), false);
        ASSERT_NE(out, nullptr) << path;
        EXPECT_TRUE(video::createImageWriterPNG()->writeImage(out.get(), shot));
        ADD_FAILURE() << "picture written to " << path;
    }

private:
    std::unique_ptr<platform::HeadlessGLContext> m_context;
    boost::intrusive_ptr<IDevice> m_device;
    video::IVideoDriver* m_driver = nullptr;
    scene::CSceneManager* m_manager = nullptr;
    boost::intrusive_ptr<collada::CRootSceneNode> m_root;
};

/// Tests over an OpenGL ES version (the parameter, 2 or 1) with a folder of their own for the
/// compiled scene (its path in lower case, as the engine may lower-case the names it looks up).
class ToolSceneTest : public ::testing::TestWithParam<int>
{
protected:
    testing_support::TempDir folder{true};
};

/// The name of an OpenGL ES version (2 or 1): "ES2" or "ES11".
inline std::string glesVersionName(int version)
{
    return version == 2 ? "ES2" : "ES11";
}

/// The name of a test instance over an OpenGL ES version.
inline std::string glesInstanceName(const ::testing::TestParamInfo<int>& info)
{
    return glesVersionName(info.param);
}

/// What read (a function of a run and a step in ms, advancing the run by the step and reading
/// its frame) reads after each of steps from the scene file at path shown on OpenGL ES 2.0, then
/// on 1.1: one pair {programmable, fixed} a step; empty, a failure recorded, when a run did not
/// load.
template <class TFrame, class TRead>
std::vector<std::pair<TFrame, TFrame>> framesOnBothDrivers(const std::string& path,
                                                           const std::vector<core::f32>& steps,
                                                           TRead read)
{
    std::vector<std::pair<TFrame, TFrame>> frames(steps.size());
    for (const int version : {2, 1})
    {
        CToolSceneRun run(version, path);
        EXPECT_TRUE(run.loaded()) << "OpenGL ES " << version;
        if (!run.loaded())
        {
            return {};
        }
        for (std::size_t i = 0; i < steps.size(); ++i)
        {
            (version == 2 ? frames[i].first : frames[i].second) = read(run, steps[i]);
        }
    }
    return frames;
}

/// Whether each of the red, green and blue channels of actual lies within step of expected's.
inline ::testing::AssertionResult withinSteps(SColor actual, SColor expected, int step)
{
    const int d[] = {int(actual.getRed()) - int(expected.getRed()),
                     int(actual.getGreen()) - int(expected.getGreen()),
                     int(actual.getBlue()) - int(expected.getBlue())};
    for (int c : d)
    {
        if (std::abs(c) > step)
        {
            return ::testing::AssertionFailure()
                   << "(" << actual.getRed() << ", " << actual.getGreen() << ", "
                   << actual.getBlue() << ") is not within " << step << " of (" << expected.getRed()
                   << ", " << expected.getGreen() << ", " << expected.getBlue() << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace testing_support::tool_scenes
