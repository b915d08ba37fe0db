#pragma once

#include "FerrixTestPaths.h"
#include "ferrix/IDevice.h"
#include "ferrix/SCreationParameters.h"
#include "ferrix/collada/CCameraSceneNode.h"
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/io/IWriteFile.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/IImageWriter.h"
#include "ferrix/video/IVideoDriver.h"

#include "platform/HeadlessGLContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

// What the tests of scenes built from scene files share: the compiled fixtures, the
// engine device on a headless context and pixel probes of its frames.
namespace testing_support::scene_construction
{

using namespace ferrix;
using namespace ferrix::video;

constexpr core::s32 SIZE_PX = 128;

/// An 8 x 8 texture, red on the left half (u < 0.5) and blue on the right, written as the TGA
/// file path.
inline void writeHalvesTexture(const std::string& path)
{
    const boost::intrusive_ptr<CImage> image =
        new (memory::EMH_DEFAULT) CImage(EPF_R8G8B8A8, core::dimension2d<core::s32>(8, 8));
    for (int y = 0; y < 8; ++y)
    {
        for (int x = 0; x < 8; ++x)
        {
            const core::u8 texel[4] = {static_cast<core::u8>(x < 4 ? 255 : 0), 0,
                                       static_cast<core::u8>(x < 4 ? 0 : 255), 255};
            std::memcpy(image->getData() + (y * 8 + x) * 4, texel, 4);
        }
    }
    const boost::intrusive_ptr<io::IWriteFile> out = io::createWriteFile(path.c_str(), false);
    ASSERT_NE(out, nullptr);
    ASSERT_TRUE(createImageWriterTGA()->writeImage(out.get(), image));
}

inline std::string fixture(const char* name)
{
    return std::string(FERRIX_SCENE_FIXTURE_DIR) + "/" + name;
}

/// The compiled sample scene (as compiled into source) copied into a fixture folder of its own
/// beside its texture (the halves); its path, empty on failure.
inline std::string texturedSampleScene(const char* folder, const char* source = "scene.bdae")
{
    const std::string directory = fixture(folder);
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    std::filesystem::copy_file(fixture(source), directory + "/scene.bdae",
                               std::filesystem::copy_options::overwrite_existing, error);
    EXPECT_FALSE(error) << error.message();
    writeHalvesTexture(directory + "/crate_wood.tga");
    return error ? std::string() : directory + "/scene.bdae";
}

/// The engine device on a headless OpenGL ES context (2.0 unless asked for 1.1), as the game
/// makes it: its driver, scene manager and scene file manager (which fetches textures through
/// the device). The scene brings its own camera and light.
class SceneConstructionTest : public ::testing::Test
{
protected:
    explicit SceneConstructionTest(int version = 2)
        : context(platform::HeadlessGLContext::create(version, SIZE_PX, SIZE_PX))
    {
        if (!context)
        {
            return;
        }
        SCreationParameters params;
        params.WindowSize = core::dimension2d<core::s32>(SIZE_PX, SIZE_PX);
        device = createDeviceEx(params);
        if (device == nullptr || device->getVideoDriver() == nullptr ||
            device->getVideoDriver()->getDriverType() != (version == 2 ? EDT_OGLES2 : EDT_OGLES1))
        {
            device = nullptr;
            return;
        }
        driver = device->getVideoDriver();
        manager = device->getSceneManager();
        manager->setAmbientLight(SColorf(0.2f, 0.2f, 0.2f, 1.0f));
    }

    bool ready() const { return device != nullptr; }

    /// Draws a frame; the picture goes to name.png beside the fixtures when a probe failed.
    boost::intrusive_ptr<CImage> draw()
    {
        driver->setClearColor(SColor(255, 0, 64, 0));
        driver->clearBuffers(ECB_COLOR | ECB_DEPTH);
        EXPECT_TRUE(driver->beginScene());
        manager->update(0.0f, false);
        manager->drawAll();
        EXPECT_TRUE(driver->endScene());
        return driver->createScreenShot();
    }

    static SColor at(const CImage& image, core::s32 x, core::s32 y)
    {
        const core::u8* p = image.getData() + static_cast<std::size_t>(y) * image.getPitch() +
                            static_cast<std::size_t>(x) * 3;
        return SColor(255, p[0], p[1], p[2]);
    }

    void keepOnFailure(const boost::intrusive_ptr<CImage>& image, const char* name)
    {
        if (!HasFailure())
        {
            return;
        }
        const std::string path = fixture(name);
        const boost::intrusive_ptr<io::IWriteFile> out = io::createWriteFile(path.c_str(), false);
        ASSERT_NE(out, nullptr);
        EXPECT_TRUE(createImageWriterPNG()->writeImage(out.get(), image));
        ADD_FAILURE() << "picture written to " << path;
    }

    /// Draws the scene under the active camera, the sample scene's own, and probes it: seen
    /// from there the crate sits in the middle; the -z face turned to the lamp shows red texels
    /// near the shared edge and blue ones beyond, the +x face is mostly in the ambient light;
    /// the pillar stands top left, away from the background probe.
    void expectLitTexturedCrate(const char* name)
    {
        const boost::intrusive_ptr<CImage> shot = draw();
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(at(*shot, 2, SIZE_PX - 3), SColor(255, 0, 64, 0));
        const SColor red = at(*shot, 66, 67);
        EXPECT_GT(red.getRed(), 200u);
        EXPECT_EQ(red.getGreen() + red.getBlue(), 0u);
        const SColor blue = at(*shot, 76, 67);
        EXPECT_GT(blue.getBlue(), 150u);
        EXPECT_EQ(blue.getRed() + blue.getGreen(), 0u);
        const SColor shaded = at(*shot, 51, 67);
        EXPECT_GT(shaded.getRed(), 40u);
        EXPECT_LT(shaded.getRed(), red.getRed() / 2);
        EXPECT_EQ(shaded.getGreen() + shaded.getBlue(), 0u);
        keepOnFailure(shot, name);
    }

    /// Builds the sample scene as compiled into source (copied into folder) into the scene under
    /// its own camera; null (a failure recorded) when it does not build with exactly one camera.
    boost::intrusive_ptr<collada::CRootSceneNode> showSampleScene(const char* folder,
                                                                  const char* source = "scene.bdae")
    {
        const std::string path = texturedSampleScene(folder, source);
        const boost::intrusive_ptr<collada::CRootSceneNode> root =
            collada::CColladaDatabase::constructScene(driver, path.c_str());
        EXPECT_NE(root, nullptr);
        if (root == nullptr)
        {
            return nullptr;
        }
        EXPECT_EQ(root->getCameras().size(), 1u);
        if (root->getCameras().size() != 1)
        {
            return nullptr;
        }
        manager->getRootSceneNode()->addChild(root.get());
        manager->setActiveCamera(root->getCameras().front());
        return root;
    }

    /// Shows the sample scene as showSampleScene does, probes it as expectLitTexturedCrate does
    /// (the picture named after folder), then takes it out of the scene again.
    void expectSampleSceneDrawn(const char* folder, const char* source)
    {
        const boost::intrusive_ptr<collada::CRootSceneNode> root = showSampleScene(folder, source);
        ASSERT_NE(root, nullptr);
        expectLitTexturedCrate((std::string("scene_construction_") + folder + ".png").c_str());
        root->remove();
    }

    std::unique_ptr<platform::HeadlessGLContext> context;
    boost::intrusive_ptr<IDevice> device;
    IVideoDriver* driver = nullptr;
    scene::CSceneManager* manager = nullptr;
};

/// The same tests on OpenGL ES 2.0 (parameter 2) and on the fixed-function pipeline of OpenGL
/// ES 1.1 (1); instantiated over ::testing::Values(2, 1) and named by apiName.
class ApiSceneConstructionTest : public SceneConstructionTest,
                                 public ::testing::WithParamInterface<int>
{
protected:
    ApiSceneConstructionTest() : SceneConstructionTest(GetParam()) {}
};

inline std::string apiName(const ::testing::TestParamInfo<int>& info)
{
    return info.param == 2 ? "ES2" : "ES1";
}

}  // namespace testing_support::scene_construction
