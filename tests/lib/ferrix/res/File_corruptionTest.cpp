#include "ferrix/res/File.h"
#include "res/SceneFileSupport.h"
#include "support/CapturingLogger.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ferrix;
using namespace testing_support;

namespace
{

using Bytes = std::vector<unsigned char>;

constexpr std::size_t TABLE = res::HEADER_SIZE;

/// File offset of the location relocation entry j designates (base 0).
std::size_t locationOf(const Bytes& bytes, std::size_t j)
{
    return getU32(bytes, TABLE + 4 * j) - getU32(bytes, 0x14);
}

std::size_t sectionPartStart(const Bytes& bytes)
{
    return getU32(bytes, 0x0c) - getU32(bytes, 0x2c) - getU32(bytes, 0x38);
}

struct SCorruption
{
    const char* name;
    const char* fixture;
    std::function<void(Bytes&)> corrupt;
    const char* reason;
};

const SCorruption CORRUPTIONS[] = {
    {"wrong magic", "scene.bdae", [](Bytes& b) { b[3] = 'Z'; }, "wrong magic"},
    {"shorter than a header", "scene.bdae", [](Bytes& b) { b.resize(40); },
     "shorter than its header"},
    {"truncated", "scene.bdae", [](Bytes& b) { b.resize(b.size() / 2); },
     "shorter than its stored size"},
    {"stored size past the end", "scene.bdae",
     [](Bytes& b) { putU32(b, 0x0c, static_cast<core::u32>(b.size()) + 4); },
     "shorter than its stored size"},
    {"header size", "scene.bdae", [](Bytes& b) { putU32(b, 0x08, 64); }, "header size"},
    {"unknown base", "scene.bdae", [](Bytes& b) { putU32(b, 0x14, 0x40000000); },
     "unknown address base"},
    {"relocation count underflows the main data", "scene.bdae",
     [](Bytes& b) { putU32(b, 0x10, 0x3fffffff); }, "exceed the stored size"},
    {"trailing bytes underflow the main data", "scene.bdae",
     [](Bytes& b) { putU32(b, 0x38, static_cast<core::u32>(b.size())); }, "exceed the stored size"},
    {"relocation entry past the end", "scene.bdae",
     [](Bytes& b) { putU32(b, TABLE + 8, static_cast<core::u32>(b.size()) + 100); },
     "relocation entry 2 out of range"},
    {"relocation entry inside the relocation table", "scene.bdae",
     [](Bytes& b) { putU32(b, TABLE + 8, TABLE + 4); }, "relocation entry 2 out of range"},
    {"relocation entry straddling the end", "scene.bdae",
     [](Bytes& b) { putU32(b, TABLE + 8, static_cast<core::u32>(b.size()) - 2); },
     "relocation entry 2 out of range"},
    {"word past the end", "scene.bdae",
     [](Bytes& b) { putU32(b, locationOf(b, 2), static_cast<core::u32>(b.size()) + 16); },
     "entry 2 points outside"},
    {"word into the relocation table", "scene.bdae",
     [](Bytes& b) { putU32(b, locationOf(b, 2), TABLE + 4); }, "entry 2 points outside"},
    {"word into the dependency without dependency file", "shared.bdae",
     [](Bytes& b) { putU32(b, locationOf(b, 2), 0x100); }, "entry 2 points outside"},
    {"dependency name over 256 bytes", "uses_shared.bdae",
     [](Bytes& b) { putU32(b, getU32(b, 0x24), 300); }, "longer than 256"},
    {"dependency name not terminated", "uses_shared.bdae",
     [](Bytes& b)
     {
         const std::size_t block = getU32(b, 0x24);
         b[block + 4 + getU32(b, block) - 1] = 'x';
     },
     "not terminated"},
    {"dependency name block outside the main data", "uses_shared.bdae",
     [](Bytes& b) { putU32(b, 0x24, static_cast<core::u32>(b.size()) - 2); },
     "outside the main data"},
    {"section count beyond its table", "sections_shared.bdae",
     [](Bytes& b) { putU32(b, 0x30, getU32(b, 0x2c) / 8 + 1); }, "does not fit"},
    {"section start outside the section part", "sections_shared.bdae",
     [](Bytes& b)
     {
         const std::size_t entry = sectionPartStart(b) + 8;
         putU32(b, entry + 4, getU32(b, entry + 4) + 4);
     },
     "section table entry"},
    {"section size past the section part", "sections_shared.bdae",
     [](Bytes& b)
     {
         const std::size_t last = sectionPartStart(b) + 8 * (getU32(b, 0x30) - 1);
         putU32(b, last, getU32(b, last) + 8);
     },
     "section table entry"},
};

}  // namespace

TEST(File_corruptionTest, CorruptedCopiesAreRefusedWithTheirReason)
{
    for (const SCorruption& c : CORRUPTIONS)
    {
        SCOPED_TRACE(c.name);
        Bytes bytes = readScene(c.fixture);
        ASSERT_FALSE(bytes.empty());
        c.corrupt(bytes);
        CapturingLogger logger;
        res::File file(c.fixture);
        EXPECT_EQ(loadBytes(file, bytes), 1);
        EXPECT_FALSE(file.isOk());
        EXPECT_EQ(file.getImage(), nullptr);
        EXPECT_EQ(file.getRootWord().Word, 0u);
        ASSERT_EQ(logger.lines.size(), 1u);
        EXPECT_NE(logger.lines[0].text.find(c.reason), std::string::npos) << logger.lines[0].text;
        EXPECT_NE(logger.lines[0].text.find(c.fixture), std::string::npos);
        EXPECT_EQ(logger.lines[0].level, ELL_ERROR);
    }
}
