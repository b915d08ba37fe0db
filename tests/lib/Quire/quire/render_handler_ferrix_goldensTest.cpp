// The engine renderer drawing a writer-made movie (fills, gradients, bitmaps, a native image,
// nested masks, multiply and lines) into a headless framebuffer on OpenGL ES 2.0 and ES 1.1; the
// pictures read back are compared with the goldens under fixtures/goldens by ImageMagick, which
// leaves a difference picture beside the render when they part; the driver's state after the
// flash pass is the state before it. A counting driver shows what the batching leaves of the
// draws.
#include "QuireTestPaths.h"
#include "quire/bitmap_info.h"
#include "quire/render_handler_ferrix.h"
#include "support/ClipsMovie.h"
#include "support/DriverStateSnapshot.h"
#include "support/video/RecordingES2Driver.h"

#include "ferrix/video/CImage.h"
#include "platform/HeadlessGLContext.h"
#include "video/COpenGLES2Driver.h"
#include "video/COpenGLESDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace
{

using namespace ferrix::video;

constexpr int WIDTH_PX = 160;
constexpr int HEIGHT_PX = 120;
// A pixel differs when a channel is more than this far off (ES 1.1 and 2.0 round gradients and
// edges a little differently from one Mesa to the next); a render passes while fewer than 1 in
// 200 pixels differ.
constexpr const char* FUZZ = "4%";
constexpr int MOST_DIFFERING_PX = WIDTH_PX * HEIGHT_PX / 200;

/// Writes the screenshot as a PNG (through a PPM ImageMagick converts); false when it cannot.
bool writePng(const CImage& shot, const std::filesystem::path& png)
{
    std::filesystem::path ppm = png;
    ppm.replace_extension(".ppm");
    {
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n" << WIDTH_PX << " " << HEIGHT_PX << "\n255\n";
        for (int y = 0; y < HEIGHT_PX; ++y)
        {
            out.write(reinterpret_cast<const char*>(shot.getData() + y * shot.getPitch()),
                      WIDTH_PX * 3);
        }
        if (!out)
        {
            return false;
        }
    }
    const std::string command = std::string(IMAGEMAGICK_CONVERT_COMMAND) + " '" + ppm.string() +
                                "' 'PNG24:" + png.string() + "'";
    return std::system(command.c_str()) == 0;
}

/// Pixels of render further than FUZZ from golden, as ImageMagick counts them (the difference
/// picture goes to diff); -1 when the two cannot be compared.
long differingPixels(const std::filesystem::path& golden, const std::filesystem::path& render,
                     const std::filesystem::path& diff)
{
    std::filesystem::path metric = diff;
    metric.replace_extension(".txt");
    const std::string command = std::string(IMAGEMAGICK_COMPARE_COMMAND) + " -metric AE -fuzz " +
                                FUZZ + " '" + golden.string() + "' '" + render.string() + "' '" +
                                diff.string() + "' 2> '" + metric.string() + "'";
    const int status = std::system(command.c_str());
    std::ifstream in(metric);
    double count = -1.0;
    if (status == -1 || !(in >> count))
    {
        return -1;
    }
    return static_cast<long>(count);
}

/// A headless context of the movie's size with a started ES driver of that version on it.
struct DriverOnContext
{
    explicit DriverOnContext(int glesVersion)
        : context(platform::HeadlessGLContext::create(glesVersion, WIDTH_PX, HEIGHT_PX))
    {
        if (context)
        {
            driver = glesVersion >= 2
                         ? createOpenGLES2Driver(nullptr, {WIDTH_PX, HEIGHT_PX}, false)
                         : createOpenGLES1Driver(nullptr, {WIDTH_PX, HEIGHT_PX}, false);
        }
    }
    ~DriverOnContext() { driver = nullptr; }
    DriverOnContext(const DriverOnContext&) = delete;
    DriverOnContext& operator=(const DriverOnContext&) = delete;

    std::unique_ptr<platform::HeadlessGLContext> context;
    boost::intrusive_ptr<IVideoDriver> driver;
};

/// Draws the rendering movie's first frame with driver over a grey screen; the screenshot.
boost::intrusive_ptr<CImage> drawRenderingMovie(IVideoDriver& driver)
{
    quire::render_handler_ferrix renderer(&driver);
    quire::set_render_handler(&renderer);
    boost::intrusive_ptr<CImage> shot;
    {
        // Loaded with the renderer set, so that gradients and bitmaps become its bitmaps.
        const quire_test::LoadedClipsMovie movie("rendering_movie.swf");
        if (movie.movieRoot)
        {
            movie.movieRoot->set_display_viewport(0, 0, WIDTH_PX, HEIGHT_PX);
            driver.setClearColor(SColor(255, 40, 40, 40));
            driver.clearBuffers(ECB_COLOR | ECB_DEPTH);
            if (driver.beginScene())
            {
                const quire_test::DriverStateSnapshot before(driver);
                movie.movieRoot->display();
                EXPECT_TRUE(quire_test::DriverStateSnapshot(driver) == before)
                    << "the flash pass left the driver changed";
                (void)driver.endScene();
                shot = driver.createScreenShot();
            }
        }
    }
    quire::set_render_handler(nullptr);
    return shot;
}

class RenderingMovie : public ::testing::TestWithParam<int>
{
};

TEST_P(RenderingMovie, DrawsLikeItsGolden)
{
    const int version = GetParam();
    DriverOnContext gl(version);
    ASSERT_TRUE(gl.driver) << "no OpenGL ES " << version << " context";
    const boost::intrusive_ptr<CImage> shot = drawRenderingMovie(*gl.driver);
    ASSERT_TRUE(shot);

    const std::string name = "rendering_movie_es" + std::to_string(version);
    const std::filesystem::path out = std::filesystem::current_path() / "renders";
    std::filesystem::create_directories(out);
    const std::filesystem::path render = out / (name + ".png");
    ASSERT_TRUE(writePng(*shot, render));
    const std::filesystem::path golden = std::filesystem::path(QUIRE_GOLDEN_DIR) / (name + ".png");
    const std::filesystem::path diff = out / (name + "_diff.png");
    const long differing = differingPixels(golden, render, diff);
    ASSERT_GE(differing, 0) << "cannot compare " << render << " with " << golden;
    EXPECT_LE(differing, MOST_DIFFERING_PX)
        << render << " differs from " << golden << " in " << differing
        << " pixels; the difference is drawn in " << diff;
}

INSTANTIATE_TEST_SUITE_P(OpenGLES, RenderingMovie, ::testing::Values(2, 1),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return "ES" + std::to_string(info.param); });

/// Rectangles of pixels as triangle strips, each of its own colour.
void fillRects(quire::render_handler& renderer, int count, float yPx)
{
    for (int i = 0; i < count; ++i)
    {
        const float x0 = static_cast<float>(i) * 20.0f * 4.0f;
        const float y0 = yPx * 20.0f;
        const float coords[8] = {x0, y0, x0 + 60.0f, y0, x0, y0 + 60.0f, x0 + 60.0f, y0 + 60.0f};
        renderer.fill_style_color(0, quire::rgba{static_cast<std::uint8_t>(i * 12), 100, 200, 255});
        renderer.draw_mesh_strip(coords, 4);
    }
}

TEST(RenderHandlerBatching, ShapesShareOneDrawUntilTextureTypeOrLinesPartThem)
{
    testing_support::RecordingES2OnContext gl(WIDTH_PX, HEIGHT_PX);
    ASSERT_TRUE(gl.driver);
    quire::render_handler_ferrix renderer(gl.driver.get());
    const unsigned char opaque[4] = {255, 255, 255, 255};
    const quire::smart_ptr<quire::bitmap_info> bitmap(
        renderer.create_bitmap_info_alpha(2, 2, opaque));

    ASSERT_TRUE(gl.driver->beginScene());
    renderer.begin_display(quire::rgba{}, 0, 0, WIDTH_PX, HEIGHT_PX, 0.0f, WIDTH_PX * 20.0f, 0.0f,
                           HEIGHT_PX * 20.0f);
    // Twenty strips of twenty colours: one draw, stitched by two repeated vertices each.
    fillRects(renderer, 20, 0.0f);
    // A line is drawn at once, after what was batched.
    renderer.line_style_color(quire::rgba{255, 255, 255, 255});
    renderer.line_style_width(20.0f);
    const float line[4] = {0.0f, 200.0f, 3000.0f, 200.0f};
    renderer.draw_line_strip(line, 2);
    fillRects(renderer, 20, 20.0f);
    // Another texture starts another batch; two quads of it share one.
    const quire::rect quad{0.0f, 400.0f, 0.0f, 400.0f};
    const quire::rect uv{0.0f, 1.0f, 0.0f, 1.0f};
    renderer.draw_bitmap(quire::matrix{}, bitmap.get(), quad, uv, quire::rgba{});
    renderer.draw_bitmap(quire::matrix{}, bitmap.get(), quad, uv, quire::rgba{});
    // A blend mode change draws the batch too, even with the texture kept.
    renderer.set_blend_mode(3);
    renderer.draw_bitmap(quire::matrix{}, bitmap.get(), quad, uv, quire::rgba{});
    renderer.set_blend_mode(0);
    renderer.end_display();
    ASSERT_TRUE(gl.driver->endScene());

    // "<primitive type> <count>": strips 4 and triangles 6 by index, line strips 1 by vertex.
    const std::vector<std::string> expected = {"4 119", "1 2", "4 119", "6 12", "6 6"};
    EXPECT_EQ(gl.driver->draws, expected);
}

}  // namespace
