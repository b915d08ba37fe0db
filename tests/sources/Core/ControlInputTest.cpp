#include "ControlInput.h"

#include "support/MemoryLimitedChild.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using Kind = ControlInput::Command::Kind;

TEST(ControlInputTest, ReadsEachCommandAndRefusesMalformedLines)
{
    struct Case
    {
        const char* line;
        bool ok;
        Kind what;
        int x, y;
        std::uint32_t key;
        const char* text = "";
        int toX = 0, toY = 0;
        int frames = 0;
    };
    const std::vector<Case> cases = {
        {"tap 240 116", true, Kind::Tap, 240, 116, 0},
        {"  tap  0   320 ", true, Kind::Tap, 0, 320, 0},
        {"key 9", true, Kind::Key, 0, 0, 9},
        {"key 0x27", true, Kind::Key, 0, 0, 0x27},
        {"quit", true, Kind::Quit, 0, 0, 0},
        {"shot", true, Kind::Shot, 0, 0, 0},
        {"shot now.tga", false, Kind::Quit, 0, 0, 0},
        {"notify", true, Kind::Notify, 0, 0, 0},
        {"notify payload.json", false, Kind::Quit, 0, 0, 0},
        {"step 1", true, Kind::Step, 0, 0, 0, "", 0, 0, 1},
        {"step 300", true, Kind::Step, 0, 0, 0, "", 0, 0, 300},
        {"step 0", false, Kind::Quit, 0, 0, 0},
        {"step -2", false, Kind::Quit, 0, 0, 0},
        {"step", false, Kind::Quit, 0, 0, 0},
        {"step 2 3", false, Kind::Quit, 0, 0, 0},
        {"step 99999999999", false, Kind::Quit, 0, 0, 0},
        {"", false, Kind::Quit, 0, 0, 0},
        {"tap 240", false, Kind::Quit, 0, 0, 0},
        {"tap 240 116 3", false, Kind::Quit, 0, 0, 0},
        {"tap -1 3", false, Kind::Quit, 0, 0, 0},
        {"tap 2x 3", false, Kind::Quit, 0, 0, 0},
        {"tap 99999999999 3", false, Kind::Quit, 0, 0, 0},
        {"key", false, Kind::Quit, 0, 0, 0},
        {"key 0x", false, Kind::Quit, 0, 0, 0},
        {"key 99999999999", false, Kind::Quit, 0, 0, 0},
        {"quit now", false, Kind::Quit, 0, 0, 0},
        {"Tap 1 2", false, Kind::Quit, 0, 0, 0},
        // A drag: where the finger goes down, then where it is lifted.
        {"drag 60 50 355 160", true, Kind::Drag, 60, 50, 0, "", 355, 160},
        {"drag 5 6 5 6", true, Kind::Drag, 5, 6, 0, "", 5, 6},
        {"drag 60 50 355", false, Kind::Quit, 0, 0, 0},
        {"drag 60 50", false, Kind::Quit, 0, 0, 0},
        {"drag 60 50 355 160 1", false, Kind::Quit, 0, 0, 0},
        {"drag 60 50 -1 160", false, Kind::Quit, 0, 0, 0},
        {"drag 60 50 355 x", false, Kind::Quit, 0, 0, 0},
        // A held drag keeps its finger down until a lift; a held key stays down until released.
        {"hold 65 245 95 245", true, Kind::Hold, 65, 245, 0, "", 95, 245},
        {"hold 65 245 95", false, Kind::Quit, 0, 0, 0},
        {"lift", true, Kind::Lift, 0, 0, 0},
        {"lift 3 4", false, Kind::Quit, 0, 0, 0},
        {"press 78", true, Kind::Press, 0, 0, 78},
        {"release 0x4E", true, Kind::Release, 0, 0, 78},
        {"press", false, Kind::Quit, 0, 0, 0},
        {"release 78 1", false, Kind::Quit, 0, 0, 0},
        // Typed text: the rest of the line after one space, whole UTF-8 and printable.
        {"text Nia", true, Kind::Text, 0, 0, 0, "Nia"},
        {"text Zo\xC3\xAB the \xE2\x82\xAC bold", true, Kind::Text, 0, 0, 0,
         "Zo\xC3\xAB the \xE2\x82\xAC bold"},
        {"text  two  spaces ", true, Kind::Text, 0, 0, 0, " two  spaces "},
        {"text \xF0\x9F\x97\xA1", true, Kind::Text, 0, 0, 0, "\xF0\x9F\x97\xA1"},
        {"text", false, Kind::Quit, 0, 0, 0},
        {"text ", false, Kind::Quit, 0, 0, 0},
        {"texts Nia", false, Kind::Quit, 0, 0, 0},
        {"text a\tb", false, Kind::Quit, 0, 0, 0},
        {"music Play", true, Kind::Music, 0, 0, 0, "Play"},
        {"music Playlist 1", true, Kind::Music, 0, 0, 0, "Playlist 1"},
        {"music", false, Kind::Quit, 0, 0, 0},
        {"text a\rb", false, Kind::Quit, 0, 0, 0},
        {"text a\x7F", false, Kind::Quit, 0, 0, 0},
        {"text cut \xC3", false, Kind::Quit, 0, 0, 0},
        {"text \xE2\x82", false, Kind::Quit, 0, 0, 0},
        {"text stray \xAB", false, Kind::Quit, 0, 0, 0},
        {"text overlong \xC0\xAF", false, Kind::Quit, 0, 0, 0},
        {"text overlong \xE0\x80\xAF", false, Kind::Quit, 0, 0, 0},
        {"text surrogate \xED\xA0\x80", false, Kind::Quit, 0, 0, 0},
        {"text beyond \xF4\x90\x80\x80", false, Kind::Quit, 0, 0, 0},
        {"text lead \xF8\x88\x80\x80\x80", false, Kind::Quit, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        ControlInput::Command command;
        command.What = Kind::Key;
        command.KeyCode = 77;
        ASSERT_EQ(ControlInput::ParseLine(c.line, command), c.ok) << c.line;
        if (!c.ok)
        {
            EXPECT_EQ(command.KeyCode, 77u) << "untouched: " << c.line;
            continue;
        }
        EXPECT_EQ(command.What, c.what) << c.line;
        EXPECT_EQ(command.XPt, c.x) << c.line;
        EXPECT_EQ(command.YPt, c.y) << c.line;
        EXPECT_EQ(command.KeyCode, c.key) << c.line;
        EXPECT_EQ(command.Text, c.text) << c.line;
        EXPECT_EQ(command.ToXPt, c.toX) << c.line;
        EXPECT_EQ(command.ToYPt, c.toY) << c.line;
        EXPECT_EQ(command.Frames, c.frames) << c.line;
    }
}

/// A pipe whose read end a ControlInput takes, written to by the test.
class ControlInputPipeTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(pipe(m_fds), 0); }
    void TearDown() override
    {
        for (int fd : m_fds)
        {
            if (fd >= 0)
            {
                close(fd);
            }
        }
    }
    void Write(const std::string& text)
    {
        ASSERT_EQ(write(m_fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    int m_fds[2] = {-1, -1};
};

TEST_F(ControlInputPipeTest, TakesWholeLinesOnlyWithoutWaiting)
{
    ControlInput input(m_fds[0]);
    EXPECT_TRUE(input.Take().empty()) << "nothing written: no wait, no command";
    Write("tap 1 2\nta");
    std::vector<ControlInput::Command> commands = input.Take();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].XPt, 1);
    EXPECT_TRUE(input.Take().empty()) << "half a line waits for its end";
    Write("p 3 4\nbogus\nquit\n");
    commands = input.Take();
    ASSERT_EQ(commands.size(), 2u) << "the malformed line is left out";
    EXPECT_EQ(commands[0].What, Kind::Tap);
    EXPECT_EQ(commands[0].XPt, 3);
    EXPECT_EQ(commands[0].YPt, 4);
    EXPECT_EQ(commands[1].What, Kind::Quit);
}

TEST_F(ControlInputPipeTest, DropsAnOverlongLineWholeAndReadsOnAfterIt)
{
    ControlInput input(m_fds[0]);
    // Longer than a line may be, in two writes, the second ending it with a tap's digits: no
    // part of it may come out as a command.
    Write("tap 1 " + std::string(ControlInput::MAX_LINE_BYTES, ' '));
    EXPECT_TRUE(input.Take().empty());
    Write(" 5\nkey 9\n");
    const std::vector<ControlInput::Command> commands = input.Take();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].What, Kind::Key);
    EXPECT_EQ(commands[0].KeyCode, 9u);
}

// A hostile writer sends one endless line: memory stays within a fixed budget, nothing of it
// comes out as a command, and the first whole line after it is read.
TEST(ControlInputTest, AnEndlessLineIsDroppedWithinAFixedMemoryBudget)
{
    const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
        512u * 1024u * 1024u,
        []
        {
            int fds[2];
            if (pipe(fds) != 0)
            {
                return std::string("no pipe");
            }
            ControlInput input(fds[0]);
            const std::string chunk(32 * 1024, '7');
            std::size_t commands = 0;
            for (int i = 0; i < 4096; ++i)  // 128 MiB without a line's end
            {
                if (write(fds[1], chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size()))
                {
                    return std::string("short write");
                }
                commands += input.Take().size();
            }
            const std::string tail = "\nkey 9\n";
            static_cast<void>(write(fds[1], tail.data(), tail.size()));
            const std::vector<ControlInput::Command> after = input.Take();
            return std::to_string(commands) + " " + std::to_string(after.size()) + " " +
                   (after.empty() ? std::string("-") : std::to_string(after[0].KeyCode));
        });
    ASSERT_TRUE(outcome.returned) << outcome.ending;
    EXPECT_EQ(outcome.text, "0 1 9");
}

TEST_F(ControlInputPipeTest, AClosedInputEndsQuietly)
{
    ControlInput input(m_fds[0]);
    Write("key 13\n");
    close(m_fds[1]);
    m_fds[1] = -1;
    EXPECT_EQ(input.Take().size(), 1u);
    EXPECT_TRUE(input.Take().empty());
}

}  // namespace
