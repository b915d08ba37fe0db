// The save file on its own: hand-made damaged files are refused with one line naming the file and
// the field, in a child whose memory is limited, and the project's Python reader parses what the
// game writes.
#include "Utils/SavegameFile.h"

#include "GameTestPaths.h"
#include "Utils/Savegame.h"
#include "support/CapturingLogger.h"
#include "support/MemoryLimitedChild.h"
#include "support/SaveFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using testing_support::SaveBytes;
using testing_support::SaveFolder;
using testing_support::SectionDouble;

constexpr const char* SLOT = "tr2_001.savegame";

/// bytes with the little-endian word at offset replaced by value.
std::string WithWord(std::string bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        bytes[offset + i] = static_cast<char>(value >> (8 * i));
    }
    return bytes;
}

TEST(SavegameFileTest, DamagedFilesAreRefusedWithOneLineNamingFileAndField)
{
    const std::string whole = SaveBytes({{"INFO", "abcd"}, {"OBJS", "objects"}});
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* field;
    };
    const Case cases[] = {
        {"section length past the end", WithWord(whole, 4, 0xFFFFFFF0u),
         "section 0 length 4294967280 runs past the end"},
        {"count overflow", WithWord(whole, 0, 0xFFFFFFF0u), "section count 4294967280 larger"},
        {"count past the sections present", WithWord(whole, 0, 3u), "section 2 of 3 has no header"},
        {"file still being written", WithWord(whole, 0, 0xFFFFFFFFu), "written only in part"},
        {"two bytes", whole.substr(0, 2), "2 bytes hold no section count"},
        {"bytes after the last section", whole + "??", "2 bytes after the last of 2 sections"},
        {"repeated tag", SaveBytes({{"INFO", ""}, {"INFO", "x"}}), "repeats an earlier tag"},
        {"a gigabyte", "", "1073741824 bytes, more than a save holds"},
    };
    for (const Case& c : cases)
    {
        SaveFolder folder;
        testing_support::writeBytes(folder / SLOT, c.bytes);
        if (c.bytes.empty())
        {
            // Sparse: a gigabyte on the disk's word, no room taken.
            ASSERT_EQ(truncate((folder / SLOT).c_str(), 1LL << 30), 0);
        }
        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            64u << 20,
            []
            {
                testing_support::CapturingLogger log;
                SectionDouble info;
                Savegame save(SLOT, false);
                save.load("INFO", &SectionDouble::Load, nullptr, &info);
                return std::string(save.m_cache == nullptr ? "no cache" : "cache") +
                       (info.loads == 0 ? ", nothing loaded\n" : ", loaded\n") + log.text();
            });
        ASSERT_TRUE(outcome.returned) << c.what << ": " << outcome.ending;
        const std::string expected =
            std::string("no cache, nothing loaded\nsave file \"") + SLOT + "\" refused: ";
        EXPECT_EQ(outcome.text.substr(0, expected.size()), expected) << c.what << outcome.text;
        EXPECT_NE(outcome.text.find(c.field), std::string::npos) << c.what << ": " << outcome.text;
        EXPECT_EQ(std::count(outcome.text.begin(), outcome.text.end(), '\n'), 2)
            << c.what << ": one line only\n"
            << outcome.text;
    }
}

/// What the Python reader prints for path, and its exit status.
std::pair<std::string, int> PythonReader(const std::string& path)
{
    const std::string command =
        "python3 '" + std::string(TOOLS_DIR) + "/read_savegame.py' '" + path + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    for (std::size_t got; pipe != nullptr && (got = fread(buffer, 1, sizeof buffer, pipe)) != 0;)
    {
        out.append(buffer, got);
    }
    const int status = pipe != nullptr ? pclose(pipe) : -1;
    return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

std::string Hex(const std::string& bytes)
{
    std::string hex;
    char digits[3];
    for (unsigned char byte : bytes)
    {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        hex += digits;
    }
    return hex;
}

TEST(SavegameFileTest, ThePythonReaderParsesWhatTheGameWrites)
{
    SaveFolder folder;
    SectionDouble info{"level 7"};
    SectionDouble objects{testing_support::patternBytes(5000)};
    SectionDouble empty;
    Savegame save(SLOT, false);
    save.load("OBJS", nullptr, &SectionDouble::Save, &objects);
    save.load("INFO", nullptr, &SectionDouble::Save, &info);
    save.load("EMPT", nullptr, &SectionDouble::Save, &empty);
    save.saveAll();
    // After its first block the replacement is recognisably incomplete.
    ASSERT_EQ(Savegame::UpdateJobs(), 1);
    EXPECT_EQ(PythonReader(folder / (std::string(SLOT) + ".tmp")).second, 1);
    SaveFolder::RunQueue();
    const auto [listing, status] = PythonReader(folder / SLOT);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(listing,
              "EMPT 0 \nINFO 7 " + Hex(info.data) + "\nOBJS 5000 " + Hex(objects.data) + "\n");
}

}  // namespace
