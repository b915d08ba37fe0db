// The movie-clip drawing methods called on a clip of an assembled movie, drawn by the engine
// renderer through the OpenGL ES 2.0 driver on a headless context and read back with probes.
#include "quire/as_environment.h"
#include "quire/as_sprite_methods.h"
#include "quire/call_method.h"
#include "quire/render_handler_ferrix.h"
#include "support/ClipsMovie.h"
#include "support/video/ES2DriverFixture.h"

#include "ferrix/video/CImage.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace
{

using namespace ferrix::video;
using quire::as_value;
using Rgb = std::array<int, 3>;

constexpr int SCREEN_PX = 64;
constexpr float TWIPS = 20.0f;

class sprite_drawing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.ready());
        renderer = std::make_unique<quire::render_handler_ferrix>(gl.driver.get());
        quire::set_render_handler(renderer.get());
        m.movieRoot->advance(0.0f);  // runs the first frame's actions
    }
    void TearDown() override { quire::set_render_handler(nullptr); }

    /// Calls the clip's method with args (argument 0 first).
    void Draw(const char* method, const std::vector<as_value>& args)
    {
        const as_value clip(m.Child("made"));
        as_value function;
        ASSERT_TRUE(clip.to_object()->get_member(quire::qu_stringi(method), &function));
        quire::as_environment env(m.owner.get());
        for (auto it = args.rbegin(); it != args.rend(); ++it)
        {
            env.push(*it);
        }
        (void)quire::call_method(function, &env, clip, static_cast<int>(args.size()),
                                 env.get_top_index(), method);
    }
    /// Calls function with thisValue and args (argument 0 first) from the root clip.
    as_value Call(const as_value& function, const as_value& thisValue,
                  const std::vector<as_value>& args)
    {
        quire::as_environment env(m.owner.get());
        env.set_target(m.Clip());
        for (auto it = args.rbegin(); it != args.rend(); ++it)
        {
            env.push(*it);
        }
        return quire::call_method(function, &env, thisValue, static_cast<int>(args.size()),
                                  env.get_top_index(), "test");
    }
    static as_value Member(const as_value& object, const char* name)
    {
        as_value value;
        EXPECT_TRUE(object.to_object()->get_member(quire::qu_stringi(name), &value)) << name;
        return value;
    }
    /// The movie's root clip drawn on a black screen, one pixel per 20 twips.
    void Shoot()
    {
        m.Clip()->update_world_matrix();
        m.Clip()->update_world_cxform();
        gl.driver->setClearColor(SColor(255, 0, 0, 0));
        gl.driver->clearBuffers(ECB_COLOR | ECB_DEPTH);
        ASSERT_TRUE(gl.driver->beginScene());
        renderer->begin_display(quire::rgba{}, 0, 0, SCREEN_PX, SCREEN_PX, 0.0f, SCREEN_PX * TWIPS,
                                0.0f, SCREEN_PX * TWIPS);
        m.Clip()->display();
        renderer->end_display();
        ASSERT_TRUE(gl.driver->endScene());
        shot = gl.driver->createScreenShot();
        ASSERT_TRUE(shot);
    }
    Rgb Pixel(int x, int y) const
    {
        const ferrix::core::u8* p = shot->getData() + y * shot->getPitch() + x * 3;
        return {p[0], p[1], p[2]};
    }

    testing_support::ES2DriverFixture gl{SCREEN_PX, SCREEN_PX};
    std::unique_ptr<quire::render_handler_ferrix> renderer;
    quire_test::LoadedClipsMovie m{"builtins_movie.swf"};
    boost::intrusive_ptr<CImage> shot;
};

TEST_F(sprite_drawing, FillsAndClearsShowInTheFrame)
{
    ASSERT_NE(m.Child("made"), nullptr) << "the first frame made the empty clip";
    Draw("beginFill", {as_value(0x00FF00)});
    Draw("moveTo", {as_value(44), as_value(22)});
    Draw("lineTo", {as_value(64), as_value(22)});
    Draw("lineTo", {as_value(64), as_value(40)});
    Draw("lineTo", {as_value(44), as_value(40)});
    Draw("endFill", {});
    Draw("beginFill", {as_value(0x0000FF), as_value(200)});
    Draw("moveTo", {as_value(44), as_value(44)});
    Draw("curveTo", {as_value(64), as_value(44), as_value(64), as_value(64)});
    Draw("lineTo", {as_value(44), as_value(64)});
    Draw("endFill", {});
    Shoot();
    EXPECT_EQ(Pixel(54, 30), (Rgb{0, 255, 0}));
    EXPECT_EQ(Pixel(35, 35), (Rgb{255, 0, 0})) << "the movie's squares";
    EXPECT_EQ(Pixel(46, 62), (Rgb{0, 0, 255})) << "an alpha above 100 is opaque";
    EXPECT_EQ(Pixel(50, 10), (Rgb{0, 0, 0}));

    Draw("clear", {});
    Shoot();
    EXPECT_EQ(Pixel(54, 30), (Rgb{0, 0, 0})) << "cleared";
    EXPECT_EQ(Pixel(46, 62), (Rgb{0, 0, 0}));

    Draw("beginFill", {as_value(0xFF0000), as_value(50)});
    Draw("moveTo", {as_value(44), as_value(0)});
    Draw("lineTo", {as_value(64), as_value(0)});
    Draw("lineTo", {as_value(64), as_value(20)});
    Draw("lineTo", {as_value(44), as_value(20)});
    Draw("endFill", {});
    Shoot();
    Draw("lineStyle", {as_value(4), as_value(0x00FF00)});
    Draw("moveTo", {as_value(44), as_value(50)});
    Draw("lineTo", {as_value(64), as_value(50)});
    Draw("lineStyle", {});
    Draw("moveTo", {as_value(44), as_value(58)});
    Draw("lineTo", {as_value(64), as_value(58)});
    Shoot();
    EXPECT_EQ(Pixel(54, 50), (Rgb{0, 255, 0})) << "a 4-pixel green stroke";
    EXPECT_EQ(Pixel(54, 58), (Rgb{0, 0, 0})) << "no line style draws no stroke";
    const Rgb half = Pixel(54, 10);
    EXPECT_NEAR(half[0], 127, 2) << "alpha 50 is 127 of 255 over black";
}

TEST_F(sprite_drawing, ColourTransformsOfScriptsShowInTheFrame)
{
    const as_value att(m.Child("att"));
    ASSERT_NE(att.to_object(), nullptr) << "the leaf attached over the slot, red at 0-40 px";
    Shoot();
    EXPECT_EQ(Pixel(20, 20), (Rgb{255, 0, 0}));

    const as_value global(m.owner->get_global());
    const as_value color = Call(Member(global, "Color"), as_value(), {att});
    (void)Call(Member(color, "setRGB"), color, {as_value(0x00FF00)});
    Shoot();
    EXPECT_EQ(Pixel(20, 20), (Rgb{0, 0, 0})) << "setRGB sets multipliers: no red is left";

    const as_value geom = Member(Member(global, "flash"), "geom");
    const as_value blue = Call(Member(geom, "ColorTransform"), as_value(),
                               {as_value(0), as_value(0), as_value(0), as_value(1), as_value(0),
                                as_value(0), as_value(255), as_value(0)});
    (void)Member(att, "transform")
        .to_object()
        ->set_member(quire::qu_stringi("colorTransform"), blue);
    Shoot();
    EXPECT_EQ(Pixel(20, 20), (Rgb{0, 0, 255})) << "a blue offset through the clip's transform";
    EXPECT_EQ(Pixel(50, 10), (Rgb{0, 0, 0}));
}

}  // namespace
