#include "ControlInput.h"

#include "ferrix/os/Printer.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace
{

/// The next word of line after at (spaces skipped), and at moved past it.
std::string_view NextWord(std::string_view line, std::size_t& at)
{
    while (at < line.size() && line[at] == ' ')
    {
        ++at;
    }
    const std::size_t start = at;
    while (at < line.size() && line[at] != ' ')
    {
        ++at;
    }
    return line.substr(start, at - start);
}

template <class T>
bool ReadWhole(std::string_view word, T& out, int base = 10)
{
    const char* end = word.data() + word.size();
    const auto [ptr, error] = std::from_chars(word.data(), end, out, base);
    return !word.empty() && error == std::errc() && ptr == end;
}

/// The next two words of line after at as a window point, neither coordinate negative.
bool ReadPoint(std::string_view line, std::size_t& at, int& xPt, int& yPt)
{
    return ReadWhole(NextWord(line, at), xPt) && ReadWhole(NextWord(line, at), yPt) && xPt >= 0 &&
           yPt >= 0;
}

/// The length of the UTF-8 character that text starts with, 0 when it starts with no whole,
/// shortest-form character (or one beyond U+10FFFF, or a surrogate).
std::size_t Utf8CharLength(std::string_view text)
{
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    std::uint32_t code = 0;
    std::uint32_t least = 0;
    if (lead < 0x80)
    {
        return 1;
    }
    if ((lead & 0xE0) == 0xC0)
    {
        length = 2;
        code = lead & 0x1Fu;
        least = 0x80;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        length = 3;
        code = lead & 0x0Fu;
        least = 0x800;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        length = 4;
        code = lead & 0x07u;
        least = 0x10000;
    }
    if (length == 0 || text.size() < length)
    {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i)
    {
        if ((byte(i) & 0xC0) != 0x80)
        {
            return 0;
        }
        code = (code << 6) | (byte(i) & 0x3Fu);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return code >= least && code <= 0x10FFFF && !surrogate ? length : 0;
}

/// True when text is whole UTF-8 without control characters, as a keyboard types it.
bool IsTypedText(std::string_view text)
{
    while (!text.empty())
    {
        const auto lead = static_cast<unsigned char>(text.front());
        const std::size_t length = Utf8CharLength(text);
        if (length == 0 || lead < 0x20 || lead == 0x7F)
        {
            return false;
        }
        text.remove_prefix(length);
    }
    return true;
}

/// The rest of line after the word ending at at, as it stands (spaces included), into text and
/// at past it; false when it is empty or holds what typing cannot.
bool ReadRest(std::string_view line, std::size_t& at, std::string& text)
{
    const std::string_view rest = at < line.size() ? line.substr(at + 1) : std::string_view();
    if (rest.empty() || !IsTypedText(rest))
    {
        return false;
    }
    text.assign(rest);
    at = line.size();
    return true;
}

}  // namespace

ControlInput::ControlInput(int fd) : m_fd(fd)
{
    const int flags = fcntl(m_fd, F_GETFL);
    if (flags < 0 || fcntl(m_fd, F_SETFL, flags | O_NONBLOCK) < 0)
    {
        ferrix::os::Printer::log("control input: the standard input cannot be read without waiting",
                                 ferrix::ELL_ERROR);
        m_closed = true;
    }
}

bool ControlInput::ParseLine(std::string_view line, Command& command)
{
    std::size_t at = 0;
    const std::string_view verb = NextWord(line, at);
    Command read;
    bool ok = false;
    if (verb == "tap")
    {
        read.What = Command::Kind::Tap;
        ok = ReadPoint(line, at, read.XPt, read.YPt);
    }
    else if (verb == "drag" || verb == "hold")
    {
        read.What = verb == "drag" ? Command::Kind::Drag : Command::Kind::Hold;
        ok = ReadPoint(line, at, read.XPt, read.YPt) && ReadPoint(line, at, read.ToXPt, read.ToYPt);
    }
    else if (verb == "lift")
    {
        read.What = Command::Kind::Lift;
        ok = true;
    }
    else if (verb == "key" || verb == "press" || verb == "release")
    {
        read.What = verb == "key"     ? Command::Kind::Key
                    : verb == "press" ? Command::Kind::Press
                                      : Command::Kind::Release;
        const std::string_view code = NextWord(line, at);
        const bool hex = code.size() > 2 && code[0] == '0' && (code[1] == 'x' || code[1] == 'X');
        ok = ReadWhole(hex ? code.substr(2) : code, read.KeyCode, hex ? 16 : 10);
    }
    else if (verb == "text")
    {
        // The text is the rest of the line as it stands, spaces included.
        read.What = Command::Kind::Text;
        ok = ReadRest(line, at, read.Text);
    }
    else if (verb == "music")
    {
        // The button's name, and a playlist's index after "Playlist".
        read.What = Command::Kind::Music;
        ok = ReadRest(line, at, read.Text);
    }
    else if (verb == "step")
    {
        read.What = Command::Kind::Step;
        ok = ReadWhole(NextWord(line, at), read.Frames) && read.Frames >= 1;
    }
    else if (verb == "shot")
    {
        read.What = Command::Kind::Shot;
        ok = true;
    }
    else if (verb == "notify")
    {
        read.What = Command::Kind::Notify;
        ok = true;
    }
    else if (verb == "quit")
    {
        read.What = Command::Kind::Quit;
        ok = true;
    }
    if (!ok || !NextWord(line, at).empty())
    {
        return false;
    }
    command = read;
    return true;
}

void ControlInput::TakeLine(std::string_view line, std::vector<Command>& commands)
{
    Command command;
    if (ParseLine(line, command))
    {
        commands.push_back(command);
        return;
    }
    ferrix::os::Printer::logf(ferrix::ELL_WARNING, "control input: no command: \"%.*s\"",
                              static_cast<int>(line.size()), line.data());
}

std::vector<ControlInput::Command> ControlInput::Take()
{
    std::vector<Command> commands;
    char buffer[256];
    while (!m_closed)
    {
        const ssize_t got = read(m_fd, buffer, sizeof buffer);
        if (got <= 0)
        {
            if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            {
                m_closed = true;
            }
            break;
        }
        std::string_view bytes(buffer, static_cast<std::size_t>(got));
        while (!bytes.empty())
        {
            const std::size_t newline = std::min(bytes.find('\n'), bytes.size());
            const std::string_view piece = bytes.substr(0, newline);
            if (!m_dropping && m_partial.size() + piece.size() > MAX_LINE_BYTES)
            {
                ferrix::os::Printer::log("control input: a line too long is dropped",
                                         ferrix::ELL_WARNING);
                m_dropping = true;
                m_partial.clear();
            }
            if (!m_dropping)
            {
                m_partial.append(piece);
            }
            if (newline == bytes.size())
            {
                break;
            }
            if (!m_dropping)
            {
                TakeLine(m_partial, commands);
            }
            m_partial.clear();
            m_dropping = false;
            bytes.remove_prefix(newline + 1);
        }
    }
    return commands;
}

void ControlInput::Wait(int timeoutMs) const
{
    if (m_closed)
    {
        return;
    }
    pollfd input{m_fd, POLLIN, 0};
    (void)poll(&input, 1, timeoutMs);
}
