// The sample hub's billboards and its waterfall on a real OpenGL ES 2.0 context, through the
// real level load: the torch draws its flame where it stands, facing the camera; the lantern
// carried by the camera goes along to whichever camera is active; and the waterfall sounds
// through the game's mixer (SDL's disk driver) only while the hero is within its range.
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Cameras/CameraLevel.h"
#include "Game/Cameras/CameraOverview.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Objects/Ambience/Billboard.h"
#include "Game/Objects/Ambience/SoundEmitter.h"
#include "Game/Objects/Characters/Character.h"
#include "Shell/Screenshot.h"
#include "support/LevelGame.h"
#include "support/SoundOutput.h"

#include "ferrix/IDevice.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/IBillboardSceneNode.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/scene/ISceneCollisionManager.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/IVideoDriver.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using Rgb = std::array<int, 3>;

/// The colour of pixel (x, y), rows top first, of a screenshot of three bytes a pixel.
Rgb PixelAt(const ferrix::video::CImage& shot, int x, int y)
{
    const ferrix::core::u8* p = shot.getData() + y * shot.getPitch() + x * 3;
    return {p[0], p[1], p[2]};
}

/// Flame colours, from the red rim to the yellow core: strong red, less green, less blue again.
bool IsFlame(const Rgb& c)
{
    return c[0] > 150 && c[1] > 30 && c[1] < c[0] && c[2] < c[1];
}

class AmbienceHubTest : public LevelGame
{
protected:
    ferrix::scene::CSceneManager* Scene() const { return App().m_device->getSceneManager(); }
    template <class T>
    T* Named(const char* name) const
    {
        return dynamic_cast<T*>(
            App().m_objectManager->GetObjectByName(name, -1, false).GetObject());
    }
    ferrix::core::position2di OnScreen(const ferrix::scene::ISceneNode& node) const
    {
        return Scene()->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(
            node.getAbsolutePosition(), nullptr);
    }
};

TEST_F(AmbienceHubTest, TheTorchDrawsItsFlameAndTheLanternGoesWithTheActiveCamera)
{
    ASSERT_TRUE(StartToFirstMenu());
    ASSERT_TRUE(StartLevel("hub_village.mlx"));
    Frame();
    Frame();
    auto* torch = Named<Billboard>("torch_gate");
    auto* lantern = Named<Billboard>("torch_lantern");
    ASSERT_NE(torch, nullptr);
    ASSERT_NE(lantern, nullptr);
    ASSERT_NE(torch->GetNode(), nullptr);
    ASSERT_NE(lantern->GetNode(), nullptr);
    EXPECT_EQ(torch->GetNode()->getParent(), Scene()->getRootSceneNode());
    EXPECT_EQ(torch->GetNode()->getSize(), (ferrix::core::dimension2d<float>(60, 120)));
    EXPECT_EQ(lantern->GetNode()->getParent(), Scene()->getActiveCamera());

    // The flame shows at the torch's place, as wide as the quad seen face on; the ground
    // beside it is no flame.
    const boost::intrusive_ptr<ferrix::video::CImage> shot =
        TakeScreenshot(*App().m_device->getVideoDriver());
    ASSERT_TRUE(shot);
    const ferrix::core::position2di at = OnScreen(*torch->GetNode());
    const auto size = shot->getDimension();
    ASSERT_GT(at.x, 20);
    ASSERT_LT(at.x, size.width - 20);
    ASSERT_GT(at.y, 20);
    ASSERT_LT(at.y, size.height - 20);
    const ferrix::scene::ICameraSceneNode& camera = *Scene()->getActiveCamera();
    const float distance =
        (torch->GetNode()->getAbsolutePosition() - camera.getAbsolutePosition()).getLength();
    // Pixels per world unit at the torch's distance.
    const float scale = size.height / 2.0f / (distance * std::tan(camera.getFOV() / 2.0f));
    const int quarterWidth = static_cast<int>(15 * scale);
    std::printf("torch at pixel (%d, %d) of %d x %d, %.2f pixels a unit\n", at.x, at.y, size.width,
                size.height, scale);
    const Rgb centre = PixelAt(*shot, at.x, at.y + static_cast<int>(10 * scale));
    const Rgb left = PixelAt(*shot, at.x - quarterWidth, at.y + static_cast<int>(10 * scale));
    const Rgb right = PixelAt(*shot, at.x + quarterWidth, at.y + static_cast<int>(10 * scale));
    const Rgb outside = PixelAt(*shot, at.x + static_cast<int>(60 * scale), at.y);
    std::printf("centre %d %d %d, left %d %d %d, right %d %d %d, outside %d %d %d\n", centre[0],
                centre[1], centre[2], left[0], left[1], left[2], right[0], right[1], right[2],
                outside[0], outside[1], outside[2]);
    EXPECT_TRUE(IsFlame(centre));
    EXPECT_TRUE(IsFlame(left));
    EXPECT_TRUE(IsFlame(right));
    EXPECT_FALSE(IsFlame(outside));

    // The overview camera takes over: the lantern hangs under it from the next update on.
    Level& level = *GSLevel::s_level;
    level.m_overviewCamera->SetActive();
    Frame();
    EXPECT_EQ(lantern->GetNode()->getParent(), level.m_overviewCamera->GetCameraNode());
    EXPECT_EQ(torch->GetNode()->getParent(), Scene()->getRootSceneNode());
    level.m_camera->SetActive();
    Frame();
    EXPECT_EQ(lantern->GetNode()->getParent(), level.m_camera->GetCameraNode());

    // Attached to the elder, the flame hangs under the elder's model; attached to an object
    // without a model, it stays under the scene root.
    const auto attached = [this](const char* name, const char* to)
    {
        auto* billboard = static_cast<Billboard*>(
            App().m_objectManager->Spawn("Billboard", name, true, false).GetObject());
        billboard->SetProperty("tga", "data/3d/textures/torch_flame.tga");
        billboard->SetProperty("AttachTo", to);
        billboard->InitPost();
        return billboard->GetNode() != nullptr ? billboard->GetNode()->getParent() : nullptr;
    };
    auto* elder = Named<GameObject>("elder");
    ASSERT_NE(elder, nullptr);
    ASSERT_NE(elder->GetVisualObject(), nullptr);
    EXPECT_EQ(attached("elder_candle", "elder"), elder->GetVisualObject()->GetSceneNode());
    EXPECT_EQ(attached("spawn_candle", "spawn_gate"), Scene()->getRootSceneNode());
    EXPECT_EQ(attached("lost_candle", "nobody_here"), Scene()->getRootSceneNode());

    // A texture that is not in the bundle leaves the billboard without a node.
    auto* broken = static_cast<Billboard*>(
        App().m_objectManager->Spawn("Billboard", "broken_torch", true, false).GetObject());
    ASSERT_NE(broken, nullptr);
    broken->SetProperty("tga", "data/3d/textures/no_such_flame.tga");
    broken->SetProperty("AttachTo", "ActiveCamera");
    broken->InitPost();
    EXPECT_EQ(broken->GetNode(), nullptr);
    Frame();
}

/// The hub with the game's own sound manager playing through SDL's disk driver into a file of
/// the test's own.
class AmbienceHubSoundTest : public AmbienceHubTest
{
protected:
    AmbienceHubSoundTest()
    {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", m_file.c_str(), 1);
    }
    ~AmbienceHubSoundTest() override
    {
        unsetenv("SDL_DISKAUDIOFILE");
        std::error_code ignored;
        std::filesystem::remove(m_file, ignored);
    }
    /// Bytes the mixer has written so far.
    std::size_t Written() const
    {
        std::error_code error;
        const auto size = std::filesystem::file_size(m_file, error);
        return error ? 0 : static_cast<std::size_t>(size);
    }
    /// Runs frames, the hero held at place, until the mixer has written seconds more of sound.
    void PlayFor(Character& hero, const Point3D<float>& place, double seconds)
    {
        const std::size_t target =
            Written() + static_cast<std::size_t>(seconds * Capture::OUTPUT_RATE_HZ) * 4;
        for (int frame = 0; frame < 2000 && Written() < target; ++frame)
        {
            hero.SetPosition(place, true);
            Frame();
            usleep(5000);
        }
    }
    /// The capture between two byte offsets of the file.
    Capture Between(std::size_t from, std::size_t to) const
    {
        std::ifstream in(m_file, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(from & ~std::size_t{3}));
        Capture capture;
        capture.samples.resize((to - from) / 4 * 2);
        in.read(reinterpret_cast<char*>(capture.samples.data()),
                static_cast<std::streamsize>(capture.samples.size() * 2));
        return capture;
    }

    const std::string m_file =
        ::testing::TempDir() + "hub_waterfall_" + std::to_string(getpid()) + ".raw";
};

TEST_F(AmbienceHubSoundTest, TheWaterfallSoundsOnlyWhileTheHeroIsWithinItsRange)
{
    ASSERT_TRUE(StartToFirstMenu());
    ASSERT_TRUE(StartLevel("hub_village.mlx"));
    ZellSoundManager* sounds = ZellSoundManager::GetInstance();
    ASSERT_NE(sounds, nullptr);
    auto* waterfall = Named<SoundEmitter>("waterfall");
    Character* hero = LocalPlayerCharacter(App().m_playerManager, true);
    ASSERT_NE(waterfall, nullptr);
    ASSERT_NE(hero, nullptr);
    EXPECT_GE(waterfall->GetSoundId(), 0);
    const Point3D<float> source = waterfall->GetPosition();
    // Exactly at the default range (2500) is out of it; a unit closer is in.
    const Point3D<float> out = source + Point3D<float>(0, 2500, 0);
    const Point3D<float> in = source + Point3D<float>(0, 2499, 0);

    // An emitter whose sound the table does not hold, where the hero waits outside the
    // waterfall's range: it plays nothing.
    auto* mute = static_cast<SoundEmitter*>(
        App().m_objectManager->Spawn("SoundEmitter", "mute_spring", true, false).GetObject());
    ASSERT_NE(mute, nullptr);
    mute->SetProperty("sound", "no_such_spring");
    mute->SetPosition(out, true);
    mute->InitPost();
    mute->setUpdating(true);
    EXPECT_EQ(mute->GetSoundId(), -1);

    // The hub's music is silenced so that only the emitters could sound.
    PlayFor(*hero, out, 0.2);
    sounds->StopAllMusic(0);
    PlayFor(*hero, out, 0.3);
    EXPECT_FALSE(waterfall->IsPlaying());
    const std::size_t quietFrom = Written();
    PlayFor(*hero, out, 0.6);
    EXPECT_FALSE(waterfall->IsPlaying());
    const std::size_t enter = Written();
    PlayFor(*hero, in, 1.2);
    EXPECT_TRUE(waterfall->IsPlaying());
    // Started once for the whole stay, however many frames it lasted.
    const std::int32_t pack = Arrays::Sounds::members[waterfall->GetSoundId()].Id;
    EXPECT_EQ(sounds->EmittersOf(pack).size(), 1u);
    const std::size_t leave = Written();
    PlayFor(*hero, out, 1.0);
    EXPECT_FALSE(waterfall->IsPlaying());
    const std::size_t end = Written();

    const Capture before = Between(quietFrom, enter);
    const Capture inRange = Between(enter + 4 * 11025, leave);
    const Capture after = Between(leave + 4 * 22050, end);
    std::printf("rms before %.4f, in range %.4f at %.0f Hz, after %.4f\n", before.Rms(),
                inRange.Rms(), inRange.LoudFrequencyHz(), after.Rms());
    EXPECT_LT(before.Rms(), 0.001);
    EXPECT_GT(inRange.Rms(), 0.005);
    EXPECT_NEAR(inRange.LoudFrequencyHz(), 1160.0, 25.0);
    EXPECT_LT(after.Rms(), 0.001);
}

}  // namespace
