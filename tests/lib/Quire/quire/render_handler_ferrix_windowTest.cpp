// A writer-made movie drawn by the engine renderer over the sample bundle's 3D scene in a window
// (run under xvfb-run): the window's picture is written beside the test for a look, the driver's
// state after the flash pass is the state before it, and the scene drawn again afterwards is the
// picture it was before any flash was drawn.
#include "QuireTestPaths.h"
#include "quire/render_handler_ferrix.h"
#include "support/ClipsMovie.h"
#include "support/DriverStateSnapshot.h"

#include "ferrix/FerrixGLView.h"
#include "ferrix/IDevice.h"
#include "ferrix/PlatformGLLayer.h"
#include "ferrix/SCreationParameters.h"
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/io/CFileSystem.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/video/IVideoDriver.h"
#include "platform/GLView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{

using namespace ferrix::video;

constexpr int WINDOW_WIDTH_PX = 320;
constexpr int WINDOW_HEIGHT_PX = 240;
const SColor SCENE_BACKGROUND(255, 40, 48, 64);

/// The engine's view of the test window.
class WindowView : public ferrix::FerrixGLView
{
};

class FlashOverScene : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
        {
            GTEST_SKIP() << "no X display (the window tests run under xvfb-run)";
        }
        platform::GLViewConfig config;
        config.widthPt = WINDOW_WIDTH_PX;
        config.heightPt = WINDOW_HEIGHT_PX;
        config.scale = 1.0f;
        config.title = "flash over a scene";
        // The engine's file system moves the process into the bundle; the test's folder is kept,
        // and so is the directory the engine names relative files from (empty at program start).
        testFolder = std::filesystem::current_path();
        engineFolder = ferrix::io::CFileSystem::WorkingDirectory;
        window = platform::GLView::create(config);
        ASSERT_NE(window, nullptr);
        ASSERT_FALSE(window->isHeadless());
        window->setKeepPresentedPixels(true);
        layer = ferrix::createPlatformGLLayer(*window);
        view.initWithLayer(layer.get());
        // The device stands for the handset: a portrait frame the driver turns to landscape.
        ferrix::SCreationParameters params;
        params.WindowSize = {WINDOW_HEIGHT_PX, WINDOW_WIDTH_PX};
        params.Bits = 32;
        params.ZBufferBits = 24;
        device = ferrix::createDeviceEx(params);
        ASSERT_NE(device, nullptr);
        ASSERT_TRUE(device->getFileSystem()->changeWorkingDirectoryTo(QUIRE_BUNDLE_DIR));
        driver = device->getVideoDriver();
        driver->setOrientation(EO_270);
        window->setPresentationTurn(static_cast<int>(driver->getOrientation()));
        driver->setOption(EDO_DYNAMIC_BATCHING, true);

        const boost::intrusive_ptr<ferrix::collada::CRootSceneNode> scene =
            ferrix::collada::CColladaDatabase::constructScene(driver, "data/3d/sample_scene.bdae",
                                                              true);
        ASSERT_TRUE(scene);
        ferrix::scene::CSceneManager* manager = device->getSceneManager();
        manager->getRootSceneNode()->addChild(scene.get());
        manager->setAmbientLight(SColorf(0.4f, 0.4f, 0.4f, 1.0f));
        ferrix::core::aabbox3df box(-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f);
        (void)scene->computeBoundingBox(box);
        const ferrix::core::vector3df centre = box.getCenter();
        const float extent = std::max((box.maxEdge - box.minEdge).getLength(), 1.0f);
        const ferrix::core::vector3df eye =
            centre + ferrix::core::vector3df(0.6f, 0.5f, 1.0f) * extent;
        ferrix::scene::ICameraSceneNode* camera = manager->addCameraSceneNode(nullptr, eye, centre);
        manager->addLightSceneNode(camera, {0.0f, 0.0f, 0.0f}, SColorf(1.0f, 1.0f, 1.0f, 1.0f),
                                   extent * 6.0f);
    }
    void TearDown() override
    {
        if (device)
        {
            (void)device->getFileSystem()->changeWorkingDirectoryTo(testFolder.c_str());
        }
        device = nullptr;
        // Left naming this test's folder, it would send a later test's relative names here even
        // after that test moved the process elsewhere.
        std::memcpy(ferrix::io::CFileSystem::WorkingDirectory, engineFolder.c_str(),
                    engineFolder.size() + 1);
    }

    /// One frame of the scene, with flash drawn over it when given; the window's picture.
    std::vector<std::uint8_t> Frame(const std::function<void()>& flash = nullptr)
    {
        EXPECT_TRUE(device->run());
        driver->setClearColor(SCENE_BACKGROUND);
        driver->clearBuffers(ECB_COLOR | ECB_DEPTH);
        EXPECT_TRUE(driver->beginScene());
        ferrix::scene::CSceneManager* manager = device->getSceneManager();
        manager->update(0.0f, false);
        manager->drawAll();
        if (flash)
        {
            flash();
        }
        (void)driver->endScene();
        (void)driver->swapBuffers(0);
        std::vector<std::uint8_t> rgba;
        EXPECT_TRUE(window->readPresentedPixels(rgba));
        return rgba;
    }

    std::filesystem::path testFolder;
    std::string engineFolder;
    std::unique_ptr<platform::GLView> window;
    std::unique_ptr<ferrix::IGLLayer> layer;
    WindowView view;
    boost::intrusive_ptr<ferrix::IDevice> device;
    IVideoDriver* driver = nullptr;
};

/// The window's RGBA picture (rows bottom-up) as a PNG through a PPM ImageMagick converts.
void writeWindowPicture(const std::vector<std::uint8_t>& rgba, const std::filesystem::path& png)
{
    std::filesystem::path ppm = png;
    ppm.replace_extension(".ppm");
    {
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n" << WINDOW_WIDTH_PX << " " << WINDOW_HEIGHT_PX << "\n255\n";
        for (int y = WINDOW_HEIGHT_PX - 1; y >= 0; --y)
        {
            for (int x = 0; x < WINDOW_WIDTH_PX; ++x)
            {
                out.write(reinterpret_cast<const char*>(&rgba[(y * WINDOW_WIDTH_PX + x) * 4]), 3);
            }
        }
    }
    const std::string command = std::string(IMAGEMAGICK_CONVERT_COMMAND) + " '" + ppm.string() +
                                "' 'PNG24:" + png.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST_F(FlashOverScene, TheMovieDrawsOverTheSceneAndLeavesTheDriverAsItFoundIt)
{
    const std::vector<std::uint8_t> sceneOnly = Frame();
    ASSERT_EQ(sceneOnly.size(), static_cast<std::size_t>(WINDOW_WIDTH_PX * WINDOW_HEIGHT_PX * 4));

    quire::render_handler_ferrix renderer(driver);
    quire::set_render_handler(&renderer);
    std::vector<std::uint8_t> withFlash;
    {
        const quire_test::LoadedClipsMovie movie("rendering_movie.swf");
        ASSERT_TRUE(movie.movieRoot);
        // The movie's 160 x 120 pixels in the window's top-left corner.
        movie.movieRoot->set_display_viewport(0, 0, 160, 120);
        bool unchanged = false;
        withFlash = Frame(
            [&]()
            {
                const quire_test::DriverStateSnapshot before(*driver);
                movie.movieRoot->display();
                unchanged = quire_test::DriverStateSnapshot(*driver) == before;
            });
        EXPECT_TRUE(unchanged) << "the flash pass left the driver changed";
    }
    quire::set_render_handler(nullptr);
    const std::filesystem::path out = testFolder / "renders";
    std::filesystem::create_directories(out);
    writeWindowPicture(withFlash, out / "flash_over_scene.png");

    // The scene drawn again is the scene drawn before; flash covered the top-left corner only.
    const std::vector<std::uint8_t> sceneAgain = Frame();
    EXPECT_EQ(sceneAgain, sceneOnly);
    int changedOutside = 0;
    int changedInside = 0;
    for (int y = 0; y < WINDOW_HEIGHT_PX; ++y)
    {
        for (int x = 0; x < WINDOW_WIDTH_PX; ++x)
        {
            const std::size_t at = (static_cast<std::size_t>(y) * WINDOW_WIDTH_PX + x) * 4;
            const bool differs = std::memcmp(&withFlash[at], &sceneOnly[at], 3) != 0;
            // Rows are bottom-up: the movie's corner is the top 120 rows' left 160 columns.
            const bool inMovie = x < 160 && y >= WINDOW_HEIGHT_PX - 120;
            (inMovie ? changedInside : changedOutside) += differs ? 1 : 0;
        }
    }
    EXPECT_EQ(changedOutside, 0);
    EXPECT_GT(changedInside, 160 * 120 / 3);
}

}  // namespace
