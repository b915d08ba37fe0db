#include "ferrix/res/File.h"

#include "ferrix/collada/SCollada.h"
#include "ferrix/memory/allocHooks.h"
#include "res/SceneFileSupport.h"
#include "support/CapturingLogger.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace ferrix;
using namespace testing_support;
using collada::SCollada;
using collada::SGeometry;
using collada::SNode;
using collada::SVisualScene;

namespace
{

/// The head of a mesh record and its vertex sources, as far as these tests read them.
struct SVertexSource
{
    core::u32 ValueType;
    core::u32 ComponentCount;
    core::u32 ValueCount;
    res::pointer<core::f32> Values;
    core::u32 RuntimeBuffer;
};

struct SMeshHead
{
    core::u32 Layout;
    res::vector<SVertexSource> Sources;
};

const SCollada* rootOf(const res::File& file)
{
    return file.get(res::pointer<SCollada>{file.getRootWord().Word});
}

/// The positions of the first geometry's first vertex source.
std::vector<float> firstPositions(const res::File& file)
{
    const SCollada* root = rootOf(file);
    const SGeometry* geometry = root != nullptr ? file.at(root->Geometries, 0) : nullptr;
    const SMeshHead* mesh =
        geometry != nullptr ? file.get(res::pointer<SMeshHead>{geometry->Mesh.Word}) : nullptr;
    const SVertexSource* source = mesh != nullptr ? file.at(mesh->Sources, 0) : nullptr;
    const float* values =
        source != nullptr ? file.array(res::vector<core::f32>{source->ValueCount, source->Values})
                          : nullptr;
    return values != nullptr ? std::vector<float>(values, values + source->ValueCount)
                             : std::vector<float>{};
}

}  // namespace

TEST(FileTest, CompiledFileLoadsRelocatesAndIsReadInPlace)
{
    const std::vector<unsigned char> bytes = readScene("scene.bdae");
    ASSERT_FALSE(bytes.empty());
    res::File file("scene.bdae");
    ASSERT_EQ(loadBytes(file, bytes), 0);
    EXPECT_TRUE(file.isOk());
    EXPECT_EQ(file.getImageSize(), bytes.size() - 4 * file.getRelocationCount());
    EXPECT_EQ(file.getSectionCount(), 0u);

    const SCollada* root = rootOf(file);
    ASSERT_NE(root, nullptr);
    EXPECT_GE(file.offsetOf(root), static_cast<core::s64>(res::HEADER_SIZE));
    EXPECT_STREQ(file.getString(root->Version), "0,0,0,777");
    EXPECT_EQ(root->UpAxis, 1u);
    const SVisualScene* scene = file.at(root->VisualScenes, 0);
    ASSERT_NE(scene, nullptr);
    EXPECT_STREQ(file.getString(scene->Id), "sample_scene");
    const SNode* crate = file.at(scene->Nodes, 0);
    ASSERT_NE(crate, nullptr);
    EXPECT_STREQ(file.getString(crate->Id), "crate");
    EXPECT_FLOAT_EQ(crate->Position[1], 0.5f);
    // Relocated words are offsets into the image, never addresses.
    EXPECT_LT(crate->Id.Word, file.getImageSize());
    EXPECT_EQ(file.at(scene->Nodes, scene->Nodes.Count), nullptr);
    // Entry 0 designates the header's table field, which keeps its stored value.
    EXPECT_EQ(getU32(std::vector<unsigned char>(file.getImage(), file.getImage() + 0x1c), 0x18),
              res::HEADER_SIZE);
    EXPECT_EQ(firstPositions(file).size(), 72u);
}

TEST(FileTest, ImageInMemoryRelocatesWhereItLiesAndOnlyOnce)
{
    const std::vector<unsigned char> bytes = readScene("scene.bdae");
    auto* image = static_cast<unsigned char*>(FerrixAlloc(bytes.size(), memory::EMH_DEFAULT));
    std::memcpy(image, bytes.data(), bytes.size());
    res::File file("memory");
    file.setImage(image, static_cast<core::u32>(bytes.size()), true);
    ASSERT_EQ(file.Init(), 0);
    const SCollada* root = rootOf(file);
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(file.getString(root->Version), "0,0,0,777");

    res::File loaded("loaded");
    ASSERT_EQ(loadBytes(loaded, bytes), 0);
    EXPECT_EQ(firstPositions(file), firstPositions(loaded));

    const std::vector<unsigned char> once(image, image + bytes.size());
    EXPECT_EQ(file.Init(), 0);
    EXPECT_EQ(std::vector<unsigned char>(image, image + bytes.size()), once);
}

TEST(FileTest, ImageInMemoryRefusals)
{
    CapturingLogger logger;
    std::vector<unsigned char> bytes = readScene("scene.bdae");
    bytes[0] = 'X';
    res::File wrongMagic("memory");
    wrongMagic.setImage(bytes.data(), static_cast<core::u32>(bytes.size()), false);
    EXPECT_EQ(wrongMagic.Init(), -1);
    EXPECT_FALSE(wrongMagic.isOk());

    bytes[0] = 'B';
    putU32(bytes, 0x18, static_cast<core::u32>(bytes.size()) - 4);
    res::File tableOutside("memory");
    tableOutside.setImage(bytes.data(), static_cast<core::u32>(bytes.size()), false);
    EXPECT_EQ(tableOutside.Init(), -2);
    EXPECT_EQ(bytes[6] | (bytes[7] << 8), 0) << "a refused image is not marked relocated";
}

TEST(FileTest, SectionsInOwnBlocksAndInOneSharedBlockHoldTheSameData)
{
    res::File plain("plain");
    ASSERT_EQ(loadBytes(plain, readScene("scene.bdae")), 0);
    res::File shared("shared");
    ASSERT_EQ(loadBytes(shared, readScene("sections_shared.bdae")), 0);
    ASSERT_GT(shared.getSectionCount(), 1u);
    EXPECT_FALSE(shared.isOneBlockPerSection());
    EXPECT_EQ(shared.getSectionBlock(1) - shared.getSectionBlock(0),
              static_cast<std::ptrdiff_t>(shared.getSectionSize(0)));
    EXPECT_EQ(shared.getSectionBlock(shared.getSectionCount()), nullptr);
    EXPECT_EQ(firstPositions(shared), firstPositions(plain));
    EXPECT_FALSE(firstPositions(plain).empty());
}

TEST(FileTest, NoRelocationsLoadsUnchanged)
{
    std::vector<unsigned char> bytes(res::HEADER_SIZE + 8, 0);
    std::memcpy(bytes.data(), "BRES", 4);
    putU32(bytes, 0x08, res::HEADER_SIZE);
    putU32(bytes, 0x0c, static_cast<core::u32>(bytes.size()));
    putU32(bytes, 0x3c, 0x12345678);
    res::File file("bare");
    ASSERT_EQ(loadBytes(file, bytes), 0);
    EXPECT_EQ(file.getRelocationCount(), 0u);
    EXPECT_EQ(file.getImageSize(), bytes.size());
    EXPECT_EQ(getU32(std::vector<unsigned char>(file.getImage(), file.getImage() + 68), 0x3c),
              0x12345678u);
}

TEST(FileTest, DependencyNameLengthsOfNoneAndDependencyFilesNameNoDependency)
{
    CapturingLogger logger;
    const struct
    {
        const char* fixture;
        core::u32 length;
    } cases[] = {{"uses_shared.bdae", 0}, {"uses_shared.bdae", 1}, {"shared.bdae", 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fixture);
        std::vector<unsigned char> bytes = readScene(c.fixture);
        if (getU32(bytes, 0x24) != 0)
        {
            putU32(bytes, getU32(bytes, 0x24), c.length);
        }
        else
        {
            // A dependency file's field is never read, whatever it holds.
            putU32(bytes, 0x24, 0xfffffff0);
        }
        res::File file(c.fixture);
        EXPECT_EQ(loadBytes(file, bytes), 0);
        EXPECT_TRUE(file.getDependencyName().empty());
        EXPECT_EQ(file.getDependency(), nullptr);
    }
}

TEST(FileTest, DependencyNamesUpTo256BytesAreTakenLongerOnesRefused)
{
    // 255 characters and the terminator: the longest name; the file it names does not exist,
    // so the main file loads with its addresses into the dependency null.
    CapturingLogger logger;
    std::vector<unsigned char> bytes = readScene("long_dependency.bdae");
    const core::u32 block = getU32(bytes, 0x24);
    ASSERT_EQ(getU32(bytes, block), 256u);
    res::File longest("long_dependency.bdae");
    EXPECT_EQ(loadBytes(longest, bytes), 0);
    EXPECT_EQ(longest.getDependencyName(), std::string(255, 'd'));

    // One byte more (the padding holds a zero after it) is refused.
    putU32(bytes, block, 257);
    res::File longer("long_dependency.bdae");
    EXPECT_EQ(loadBytes(longer, bytes), 1);
    EXPECT_NE(logger.text().find("dependency name is longer than 256 bytes"), std::string::npos)
        << logger.text();
}

TEST(FileTest, ALocationAtASectionsStartBelongsToThatSection)
{
    // The last relocation entry is pointed at the first word of section 1, which is made to
    // hold the root's stored address: relocation rebases that word inside section 1's block.
    std::vector<unsigned char> bytes = readScene("sections_shared.bdae");
    const core::u32 count = getU32(bytes, 0x10);
    const core::u32 sectionPart = getU32(bytes, 0x0c) - getU32(bytes, 0x2c) - getU32(bytes, 0x38);
    ASSERT_GE(getU32(bytes, 0x30), 2u);
    const core::u32 start1 = getU32(bytes, sectionPart + 8 + 4);
    const core::u32 root = getU32(bytes, 0x20);
    putU32(bytes, res::HEADER_SIZE + 4 * (count - 1), start1);
    putU32(bytes, start1, root);
    res::File file("sections_shared.bdae");
    ASSERT_EQ(loadBytes(file, bytes), 0);
    core::u32 word = 0;
    std::memcpy(&word, file.getSectionBlock(1), 4);
    EXPECT_EQ(word, root - 4 * count);
    EXPECT_EQ(file.getRootWord().Word, root - 4 * count);
}
