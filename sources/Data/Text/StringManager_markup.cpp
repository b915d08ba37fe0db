// The markup of sheet strings and the formatting of texts with arguments. parseColors turns the
// colour and line markup into the text fields' font tags once, when a sheet loads, and keeps the
// argument escapes for parse and parseEx, which evaluate them each time a text is shown. Both
// write into growable strings, so no argument (a player name from the network, a long number)
// can overflow anything, and the format always comes from our own sheets and code: arguments are
// only ever copied as text, never read as formats.
#include "Data/Text/StringManager.h"
#include "Data/Text/TextNumberFormat.h"
#include "Data/Text/VarArgs.h"

#include "quire/formatUtfText.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{

constexpr char ESCAPE = '^';
constexpr char BAR = '|';
/// The punctuation pass may add this many bytes before its buffer has to grow.
constexpr std::size_t PUNCTUATION_SLACK = 128;
/// The flash text layer's marker byte as this game passes it: only 0xFF matches it.
constexpr char NO_MARKER = -1;

constexpr std::uint32_t COLOURS[10] = {0xFFFFFF, 0x9CFF9A, 0x9ADEFF, 0xD49AFF, 0xFFE89A,
                                       0x00FFFF, 0xFF0000, 0x666666, 0x333333, 0xAAAAAA};

/// The sheet and indices of the language's separators.
constexpr std::int32_t SEPARATOR_SHEET = 20;
constexpr std::int32_t DECIMAL_SEPARATOR_INDEX = 78;
constexpr std::int32_t THOUSANDS_SEPARATOR_INDEX = 79;
constexpr std::int32_t GROUPING_THRESHOLD_INDEX = 80;

/// Buffer sizes of the title and version texts.
constexpr std::int32_t TITLE_BUFFER_SIZE = 32;
constexpr std::int32_t VERSION_BUFFER_SIZE = 10;

/// Escapes that parseColors leaves in place for parse.
bool IsArgumentEscape(char c)
{
    return std::strchr("#*^dfghikpstv", c) != nullptr;
}

void AppendColour(std::string& out, std::uint32_t colour)
{
    char tag[32];
    const int length = std::snprintf(tag, sizeof(tag), "<font color=\"#%06X\">", colour);
    if (length > 0)
    {
        out.append(tag, static_cast<std::size_t>(length));
    }
}

/// Appends what a text source writes into a buffer of size bytes, which it may leave
/// unterminated.
void AppendFromSource(std::string& out, const StringManager::TextSource& source, std::int32_t size)
{
    if (!source)
    {
        return;
    }
    std::string buffer(static_cast<std::size_t>(size), '\0');
    source(buffer.data(), size);
    out.append(buffer.c_str(), strnlen(buffer.c_str(), buffer.size()));
}

}  // namespace

// ---- Arguments ----

/// Where the escapes of parse and parseEx take their arguments. Each Take answers false when no
/// argument is left (the escape then writes nothing).
class StringManager::ArgSource
{
public:
    virtual ~ArgSource() = default;
    /// The argument of ^d, ^k or ^p, scaled as the escape says.
    virtual bool TakeInteger(char escape, std::int32_t& value) = 0;
    /// The argument of ^f, ^g, ^h, ^i or ^m, scaled as the escape says.
    virtual bool TakeDecimal(char escape, float& value) = 0;
    /// A text argument, kept null when null.
    virtual bool TakeText(const char*& text) = 0;
    /// What ^s writes for a null text.
    virtual const char* NullText() const = 0;
    /// Whether ^$ is an escape here.
    virtual bool HasReplace() const = 0;
    /// Whether escapes count as processed for the answer (else only bars do).
    virtual bool EscapesCount() const = 0;
};

/// parse's arguments: the C variable argument list, trusted to match the format.
class StringManager::VaListArgs : public StringManager::ArgSource
{
public:
    explicit VaListArgs(std::va_list& args) : m_args(args) {}

    bool TakeInteger(char escape, std::int32_t& value) override
    {
        // Unsigned arithmetic keeps a huge argument from overflowing; the result wraps.
        const int argument = va_arg(m_args, int);
        switch (escape)
        {
            case 'k':
                value = argument / 1000;
                break;
            case 'p':
                value = static_cast<std::int32_t>(static_cast<std::uint32_t>(argument) * 100u);
                break;
            default:
                value = argument;
                break;
        }
        return true;
    }

    bool TakeDecimal(char escape, float& value) override
    {
        const double argument = va_arg(m_args, double);
        switch (escape)
        {
            case 'g':
                value = static_cast<float>(argument / 1000.0);
                break;
            case 'h':
                value = static_cast<float>(argument * 100.0);
                break;
            case 'i':
                value = static_cast<float>(argument / 5.0);
                break;
            case 'm':
                value = static_cast<float>(argument / 100.0);
                break;
            default:
                value = static_cast<float>(argument);
                break;
        }
        return true;
    }

    bool TakeText(const char*& text) override
    {
        text = va_arg(m_args, const char*);
        return true;
    }

    const char* NullText() const override { return "<null>"; }
    bool HasReplace() const override { return true; }
    bool EscapesCount() const override { return true; }

private:
    std::va_list& m_args;
};

/// parseEx's arguments: the entries of a VarArgs list in order, numbers from their float.
class StringManager::VarArgsArgs : public StringManager::ArgSource
{
public:
    explicit VarArgsArgs(const VarArgs& args) : m_args(args) {}

    bool TakeInteger(char escape, std::int32_t& value) override
    {
        const VarArgs::Variant* variant = Next();
        if (variant == nullptr)
        {
            return false;
        }
        switch (escape)
        {
            case 'k':
                value = TextNumberFormat::TruncateToInt32(variant->value / 1000.0f);
                break;
            case 'p':
                value = TextNumberFormat::TruncateToInt32(variant->value * 100.0f);
                break;
            default:
                value = TextNumberFormat::TruncateToInt32(variant->value);
                break;
        }
        return true;
    }

    bool TakeDecimal(char escape, float& value) override
    {
        const VarArgs::Variant* variant = Next();
        if (variant == nullptr)
        {
            return false;
        }
        switch (escape)
        {
            case 'g':
                value = variant->value / 1000.0f;
                break;
            case 'h':
                value = variant->value * 100.0f;
                break;
            case 'i':
                value = variant->value / 5.0f;
                break;
            case 'm':
                value = variant->value / 100.0f;
                break;
            default:
                value = variant->value;
                break;
        }
        return true;
    }

    bool TakeText(const char*& text) override
    {
        const VarArgs::Variant* variant = Next();
        if (variant == nullptr)
        {
            return false;
        }
        text = variant->text;
        return true;
    }

    const char* NullText() const override { return ""; }
    bool HasReplace() const override { return false; }
    bool EscapesCount() const override { return false; }

private:
    /// The entry at the index, advancing it; null at the end of the list (the index stays).
    const VarArgs::Variant* Next()
    {
        if (m_next >= m_args.Size())
        {
            return nullptr;
        }
        return &m_args.Get(m_next++);
    }

    const VarArgs& m_args;
    std::uint32_t m_next = 0;
};

// ---- Punctuation ----

bool StringManager::IsCjkPack() const
{
    return m_currentPack == 4 || m_currentPack == 5 || m_currentPack == 6;
}

void StringManager::ApplyPunctuation(std::string& text) const
{
    std::string work(text.size() + PUNCTUATION_SLACK + 1, '\0');
    std::size_t length =
        quire::format_utf_text(text.c_str(), work.data(), work.size(), NO_MARKER, IsCjkPack());
    if (length >= work.size())
    {
        // More spaces than the slack allows: the buffer grows to the exact result.
        work.assign(length + 1, '\0');
        length =
            quire::format_utf_text(text.c_str(), work.data(), work.size(), NO_MARKER, IsCjkPack());
    }
    work.resize(length);
    text.swap(work);
}

// ---- Markup ----

bool StringManager::parseColors(std::string& out, const char* text)
{
    if (text == nullptr || text[0] == '\0')
    {
        return false;
    }
    bool changed = false;
    for (const char* p = text; *p != '\0'; ++p)
    {
        if (*p == BAR)
        {
            out += quire::BREAKABLE_SPACE;
            changed = true;
            continue;
        }
        if (*p != ESCAPE)
        {
            out += *p;
            continue;
        }
        const char code = *++p;
        if (code == '\0')
        {
            break;
        }
        if (code >= '0' && code <= '9')
        {
            AppendColour(out, COLOURS[code - '0']);
            changed = true;
        }
        else if (code == 'n')
        {
            out += '\n';
            changed = true;
        }
        else if (code == 'r')
        {
            out += "</font>";
            changed = true;
        }
        else if (IsArgumentEscape(code))
        {
            out += ESCAPE;
            out += code;
        }
    }
    ApplyPunctuation(out);
    return changed;
}

// ---- Formatting ----

bool StringManager::parse(std::string& out, const char* format, ...)
{
    if (format == nullptr || format[0] == '\0')
    {
        return false;
    }
    std::va_list list;
    va_start(list, format);
    VaListArgs args(list);
    const bool processed = ParseWith(out, format, args);
    va_end(list);
    return processed;
}

bool StringManager::parseEx(std::string& out, const char* format, const VarArgs& args)
{
    if (format == nullptr || format[0] == '\0')
    {
        return false;
    }
    VarArgsArgs source(args);
    return ParseWith(out, format, source);
}

namespace
{

/// The ^$ escape: text with the first complete occurrence of pattern replaced by the next
/// argument, which is taken only when the pattern matched.
void AppendReplaced(std::string& out, const char* text, const char* pattern,
                    const std::function<const char*()>& takeReplacement)
{
    std::string token;
    const char* patternAt = pattern != nullptr ? pattern : "";
    bool inToken = false;
    bool replaced = false;
    for (const char* p = text; *p != '\0'; ++p)
    {
        const char c = *p;
        if (!inToken)
        {
            if (c == '$')
            {
                token.assign(1, '$');
                if (*patternAt == '$')
                {
                    ++patternAt;
                }
                inToken = true;
            }
            else
            {
                out += c;
            }
            continue;
        }
        if (replaced)
        {
            out += c;
            continue;
        }
        if (*patternAt != '\0' && *patternAt == c)
        {
            token += c;
            ++patternAt;
        }
        else
        {
            out += token;
            out += c;
            token.clear();
            inToken = false;
        }
        if (*patternAt == '\0')
        {
            const char* replacement = takeReplacement();
            out += replacement != nullptr ? replacement : "";
            token.clear();
            replaced = true;
        }
    }
    // A token still open at the end of the text is dropped.
}

}  // namespace

bool StringManager::ParseWith(std::string& out, const char* format, ArgSource& args)
{
    TextNumberFormat::Separators separators;
    separators.decimal = getStringIdx(SEPARATOR_SHEET, DECIMAL_SEPARATOR_INDEX);
    separators.thousands = getStringIdx(SEPARATOR_SHEET, THOUSANDS_SEPARATOR_INDEX);
    separators.threshold =
        TextNumberFormat::ParseLeadingInt(getStringIdx(SEPARATOR_SHEET, GROUPING_THRESHOLD_INDEX));

    bool processed = false;
    for (const char* p = format; *p != '\0'; ++p)
    {
        if (*p == BAR)
        {
            out += quire::BREAKABLE_SPACE;
            processed = true;
            continue;
        }
        if (*p != ESCAPE)
        {
            out += *p;
            continue;
        }
        const char escape = *++p;
        if (escape == '\0')
        {
            break;
        }
        processed = processed || args.EscapesCount();
        switch (escape)
        {
            case 'd':
            case 'k':
            case 'p':
            {
                std::int32_t value = 0;
                if (args.TakeInteger(escape, value))
                {
                    TextNumberFormat::AppendInteger(out, value, separators);
                }
                break;
            }
            case 'f':
            case 'g':
            case 'h':
            case 'i':
            case 'm':
            {
                float value = 0.0f;
                if (args.TakeDecimal(escape, value))
                {
                    TextNumberFormat::AppendDecimal(out, value, escape == 'm', separators);
                }
                break;
            }
            case 's':
            {
                const char* text = nullptr;
                if (args.TakeText(text))
                {
                    out += text != nullptr ? text : args.NullText();
                }
                break;
            }
            case 'n':
                out += '\n';
                break;
            case 't':
                AppendFromSource(out, m_titleSource, TITLE_BUFFER_SIZE);
                break;
            case 'v':
                AppendFromSource(out, m_versionSource, VERSION_BUFFER_SIZE);
                break;
            case '^':
            case '#':
            case '*':
                out += escape;
                break;
            case '$':
            {
                const char* text = nullptr;
                const char* pattern = nullptr;
                if (!args.HasReplace() || !args.TakeText(text) || !args.TakeText(pattern))
                {
                    break;
                }
                if (text != nullptr && text[0] != '\0')
                {
                    AppendReplaced(out, text, pattern,
                                   [&args]()
                                   {
                                       const char* replacement = nullptr;
                                       return args.TakeText(replacement) ? replacement : nullptr;
                                   });
                }
                break;
            }
            default:
                break;
        }
    }
    ApplyPunctuation(out);
    return processed;
}
