#include "Data/PyData/PyDataConstants.h"

#include "GameTestPaths.h"
#include "Utils/EngineFileStream.h"
#include "Utils/StreamBuffer.h"
#include "Utils/StreamReader.h"
#include "support/CapturingLogger.h"

#include "ferrix/io/IReadFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{

std::unique_ptr<IStreamBase> OpenConstantsFixture(const char* path)
{
    const std::string fullPath = std::string(PYDATA_FIXTURE_DIR) + "/" + path;
    return ReadWholeFile(ferrix::io::createReadFile(fullPath.c_str()));
}

void PutString(StreamBuffer& stream, const std::string& text)
{
    (void)StreamReader::writeString(&stream, text.data(), static_cast<std::uint32_t>(text.size()));
}

TEST(PyDataConstantsTest, LoadsInTwentyEightCallsAndMergesLaterFilesOverEarlier)
{
    PyDataConstants constants(nullptr);
    constants.SetResourceOpener(&OpenConstantsFixture);
    testing_support::CapturingLogger logger;
    int calls = 1;
    while (!constants.Load())
    {
        ++calls;
    }
    const std::string output = logger.text();
    EXPECT_EQ(calls, 28);
    EXPECT_TRUE(constants.Load());
    // The fixture holds ai, sounds and common_text.
    EXPECT_EQ(constants.GetFailedFileCount(), 24u);
    EXPECT_NE(output.find("[PyData Arrays] : ERROR LOADING \"pydata/character_classes_pycst.bin\""),
              std::string::npos);

    struct Case
    {
        const char* group;
        const char* name;
        std::int32_t value;
    };
    const Case cases[] = {
        {"DialogStyles", "Shout", 1},    // ai's 5, replaced by sounds
        {"DialogStyles", "Whisper", 7},  // ai's 3, replaced by common_text, loaded last
        {"Sound", "MaxVoices", 24},      // the second of one file
        {"DialogStyles", "Mumble", 0},  {"dialogstyles", "Shout", 0},
        {"Missing", "Shout", 0},        {"Empty", "x", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.group) + "." + c.name);
        EXPECT_EQ(constants.getConstant(c.group, c.name), c.value);
    }
    EXPECT_STREQ(constants.getConstantName("DialogStyles", 2), "Alpha");
    EXPECT_STREQ(constants.getConstantName("DialogStyles", 99), "");
    EXPECT_STREQ(constants.getConstantName("Nope", 1), "");
    EXPECT_EQ(constants.m_groups.count("Empty"), 0u);
}

TEST(PyDataConstantsTest, ANameOf256BytesEndsItsFileAndKeepsWhatCameBefore)
{
    StreamBuffer file;
    (void)StreamReader::write(&file, std::uint32_t{1});
    PutString(file, "G");
    (void)StreamReader::write(&file, std::uint32_t{3});
    PutString(file, std::string(255, 'a'));
    (void)StreamReader::write(&file, std::int32_t{1});
    PutString(file, std::string(256, 'b'));
    (void)StreamReader::write(&file, std::int32_t{2});
    PutString(file, "c");
    (void)StreamReader::write(&file, std::int32_t{3});

    PyDataConstants constants(nullptr);
    EXPECT_FALSE(constants.reloadData(&file, "x_pycst.bin"));
    EXPECT_EQ(constants.getConstant("G", std::string(255, 'a').c_str()), 1);
    EXPECT_EQ(constants.getConstant("G", "c"), 0);
    EXPECT_EQ(constants.m_groups["G"].size(), 1u);
}

TEST(PyDataConstantsTest, CountsPastTheDataAreRefusedBeforeReading)
{
    StreamBuffer file;
    (void)StreamReader::write(&file, std::uint32_t{0x7fffffff});
    PyDataConstants constants(nullptr);
    EXPECT_FALSE(constants.reloadData(&file, "x_pycst.bin"));
    EXPECT_TRUE(constants.m_groups.empty());

    StreamBuffer empty;
    (void)StreamReader::write(&empty, std::uint32_t{0});
    EXPECT_TRUE(constants.reloadData(&empty, "x_pycst.bin"));
}

}  // namespace
