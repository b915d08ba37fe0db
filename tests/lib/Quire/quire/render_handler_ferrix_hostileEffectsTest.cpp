// Damaged copies of the flash effects file met by the engine renderer, in a child process with
// capped memory: each one leaves flash drawing off with a log line naming the file, and drawing
// afterwards neither draws nor fails.
#include "QuireTestPaths.h"
#include "quire/render_handler_ferrix.h"
#include "support/CapturingLogger.h"
#include "support/MemoryLimitedChild.h"
#include "support/QuireTestSupport.h"
#include "support/video/GLDriverOnContext.h"
#include "support/video/RecordingES2Driver.h"

#include "io/IoTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

/// The address space a child may add: the GL context and the files, far below any claimed size.
constexpr std::size_t MEMORY_CAP = std::size_t(192) << 20;

struct DamagedFile
{
    const char* name;
    std::string bytes;
};

std::string readBundleFile(const char* name)
{
    const std::vector<std::uint8_t> bytes =
        quire_test::ReadFileBytes(std::string(QUIRE_BUNDLE_DIR) + "/" + name);
    return std::string(bytes.begin(), bytes.end());
}

/// The file with the 32-bit little-endian word at offset replaced by value.
std::string withWord(std::string bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4 && offset + i < bytes.size(); ++i)
    {
        bytes[offset + i] = static_cast<char>(value >> (8 * i));
    }
    return bytes;
}

std::vector<DamagedFile> damagedFiles()
{
    const std::string good = readBundleFile("quire_effects.bdae");
    std::string badMagic = good;
    badMagic[0] = 'X';
    return {
        {"empty", ""},
        {"header only", good.substr(0, 16)},
        {"cut in half", good.substr(0, good.size() / 2)},
        {"wrong magic", badMagic},
        {"huge size", withWord(good, 8, 0xFFFFFFF0u)},
        {"offsets past the end", withWord(withWord(good, 0x40, 0x7FFFFFFFu), 0x48, 0x7FFFFFF0u)},
        {"another effect", readBundleFile("defaulteffects.bdae")},
    };
}

/// Makes a renderer over each damaged file in turn (written as quire_effects.bdae into a folder
/// of its own); reports to stderr and returns false when one enables drawing, draws, or says
/// nothing of the file.
bool everyDamagedFileTurnsFlashOff(testing_support::RecordingES2Driver& driver)
{
    const testing_support::TempDir temp;
    if (temp.path.empty())
    {
        return false;
    }
    const std::filesystem::path folder(temp.path);
    const std::filesystem::path here = std::filesystem::current_path();
    bool passed = true;
    for (const DamagedFile& file : damagedFiles())
    {
        std::ofstream(folder / "quire_effects.bdae", std::ios::binary | std::ios::trunc)
            << file.bytes;
        testing_support::CapturingLogger logger;
        std::filesystem::current_path(folder);
        quire::render_handler_ferrix renderer(&driver);
        std::filesystem::current_path(here);

        driver.draws.clear();
        (void)driver.beginScene();
        renderer.begin_display(quire::rgba{}, 0, 0, 16, 16, 0.0f, 320.0f, 0.0f, 320.0f);
        renderer.fill_style_color(0, quire::rgba{255, 255, 255, 255});
        const float square[8] = {0.0f, 0.0f, 320.0f, 0.0f, 0.0f, 320.0f, 320.0f, 320.0f};
        renderer.draw_mesh_strip(square, 4);
        renderer.end_display();
        (void)driver.endScene();

        const std::string log = logger.text();
        if (renderer.get_batcher().slot(0).m_material || !driver.draws.empty() ||
            log.find("quire_effects.bdae") == std::string::npos)
        {
            std::fprintf(stderr, "%s (%zu bytes): %s; log:\n%s", file.name, file.bytes.size(),
                         driver.draws.empty() ? "no line naming the file" : "drawn", log.c_str());
            passed = false;
        }
    }
    return passed;
}

TEST(RenderHandlerEffectsFile, DamagedCopiesTurnFlashDrawingOffInLittleMemory)
{
    // The table must run wherever the suite runs: without a GL context it fails, never skips.
    ASSERT_TRUE(testing_support::MapGLDriverBeforeFork()) << "no headless OpenGL ES context";
    const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
        MEMORY_CAP,
        []
        {
            testing_support::RecordingES2OnContext gl(16, 16);
            return gl.driver != nullptr && everyDamagedFileTurnsFlashOff(*gl.driver) ? "off"
                                                                                     : "failed";
        });
    EXPECT_EQ(outcome.text, "off") << outcome.ending;
}

}  // namespace
