#include "io/CPakReader.h"

#include "ferrix/io/IReadFile.h"
#include "support/CapturingLogger.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace ferrix;
using namespace ferrix::io;

namespace
{

void putU32(std::string& out, core::u32 value)
{
    for (int i = 0; i < 4; ++i)
    {
        out += static_cast<char>(value >> (8 * i));
    }
}

/// A pack archive built in memory; directoryLength overrides the real directory size.
std::string buildPak(const std::string& tag,
                     const std::vector<std::pair<std::string, std::string>>& members,
                     long directoryLength = -1)
{
    std::string body;
    std::string directory;
    for (const auto& [name, data] : members)
    {
        std::string field = name.substr(0, 56);
        field.resize(56, '\0');
        directory += field;
        putU32(directory, static_cast<core::u32>(12 + body.size()));
        putU32(directory, static_cast<core::u32>(data.size()));
        body += data;
    }
    std::string out = tag;
    putU32(out, static_cast<core::u32>(12 + body.size()));
    putU32(out, static_cast<core::u32>(directoryLength < 0 ? directory.size() : directoryLength));
    return out + body + directory;
}

struct SPak
{
    SPak(std::string archive, bool ignoreCase, bool ignorePaths) : bytes(std::move(archive))
    {
        file = createMemoryReadFile(bytes.data(), static_cast<long>(bytes.size()), "t.pak", false);
        reader = new CPakReader(file.get(), ignoreCase, ignorePaths);
    }
    ~SPak() { reader->drop(); }
    std::string bytes;
    boost::intrusive_ptr<IReadFile> file;
    CPakReader* reader;
};

}  // namespace

TEST(CPakReaderTest, HeaderTagsAndDirectorySize)
{
    const std::vector<std::pair<std::string, std::string>> two = {{"a", "1"}, {"b", "22"}};
    struct SCase
    {
        const char* tag;
        long directoryLength;
        core::u32 members;
    };
    const SCase cases[] = {{"PACK", -1, 2}, {"PXXX", -1, 2},  {"XAXX", -1, 2},
                           {"ZIP!", -1, 0}, {"PACK", 130, 2}, {"PACK", 127, 1}};
    for (const SCase& c : cases)
    {
        SPak pak(buildPak(c.tag, two, c.directoryLength), true, true);
        EXPECT_EQ(pak.reader->getFileCount(), c.members) << c.tag << " " << c.directoryLength;
    }
}

TEST(CPakReaderTest, MembersAreFoundAndRead)
{
    const std::string longName(56, 'L');
    SPak pak(buildPak("PACK", {{"shaders/Sky.glsl", "sky source"}, {longName, "long"}}), true,
             true);
    for (const char* name : {"sky.glsl", "other\\SKY.GLSL"})
    {
        boost::intrusive_ptr<IReadFile> member = pak.reader->openFile(name);
        ASSERT_NE(member, nullptr) << name;
        char buffer[32] = {};
        EXPECT_EQ(member->read(buffer, sizeof(buffer)), 10);
        EXPECT_EQ(std::string(buffer, 10), "sky source");
        EXPECT_STREQ(member->getFullPath(), "t.pak/sky.glsl");
    }
    EXPECT_NE(pak.reader->findFile(std::string(56, 'l').c_str()), -1) << "all 56 characters";
    EXPECT_EQ(pak.reader->openFile("missing"), nullptr);

    SPak keepPaths(pak.bytes, true, false);
    EXPECT_NE(keepPaths.reader->findFile("shaders/sky.glsl"), -1);
    EXPECT_EQ(keepPaths.reader->findFile("sky.glsl"), -1);
}

TEST(CPakReaderTest, DirectoryAndMembersAreCheckedAgainstTheFileSize)
{
    testing_support::CapturingLogger logger;
    std::string pak = buildPak("PACK", {{"a", "1"}, {"b", "22"}});
    SPak pastEnd(pak.substr(0, pak.size() - 1), true, true);
    EXPECT_EQ(pastEnd.reader->getFileCount(), 0u);
    EXPECT_EQ(logger.lines.size(), 1u);

    // Member b claims a size that runs past the end of the file.
    std::string bad = pak;
    const std::size_t sizeField = bad.size() - 4;
    bad[sizeField] = static_cast<char>(0xFF);
    bad[sizeField + 1] = static_cast<char>(0xFF);
    logger.lines.clear();
    SPak pastData(bad, true, true);
    EXPECT_EQ(pastData.reader->getFileCount(), 1u);
    EXPECT_EQ(pastData.reader->findFile("b"), -1);
    EXPECT_EQ(logger.lines.size(), 1u);
}
