#include "Utils/sfc/script/lua/PatternMatcher.h"

#include <cctype>
#include <cstring>

// The matcher walks the pattern with a cursor and the subject with another, backtracking through
// recursion only where a quantifier or a capture needs it. Every subject byte compared and every
// backtracking move takes a step, so the work of one call is bounded by its budget whatever the
// pattern; the recursion is bounded by MAX_DEPTH, so a long pattern cannot exhaust the stack.
// Every read of the pattern checks its end first: the pattern need not end in a zero byte, and
// a zero byte inside it is an ordinary character.

namespace sfc::script::lua
{

namespace
{

constexpr char ESCAPE = '%';

}  // namespace

PatternMatcher::PatternMatcher(std::string_view subject, std::string_view pattern,
                               std::uint64_t stepBudget)
    : m_subject(subject.data()),
      m_subjectEnd(subject.data() + subject.size()),
      m_pattern(pattern.data()),
      m_patternEnd(pattern.data() + pattern.size()),
      m_stepsLeft(stepBudget)
{
}

std::size_t PatternMatcher::matchAt(std::size_t start, std::size_t patternStart)
{
    m_level = 0;
    m_depth = 0;
    if (stopped() || start > static_cast<std::size_t>(m_subjectEnd - m_subject) ||
        patternStart > static_cast<std::size_t>(m_patternEnd - m_pattern))
    {
        return NO_MATCH;
    }
    const char* end = match(m_subject + start, m_pattern + patternStart);
    return end != nullptr && !stopped() ? static_cast<std::size_t>(end - m_subject) : NO_MATCH;
}

bool PatternMatcher::step()
{
    if (m_stepsLeft == 0)
    {
        m_stepsSpent = true;
        static_cast<void>(stop("pattern matching budget spent"));
        return false;
    }
    --m_stepsLeft;
    ++m_stepsUsed;
    return true;
}

const char* PatternMatcher::stop(const char* problem)
{
    if (m_problem == nullptr)
    {
        m_problem = problem;
    }
    return nullptr;
}

bool PatternMatcher::matchClass(Byte c, Byte cl)
{
    bool result = false;
    switch (std::tolower(cl))
    {
        case 'a':
            result = std::isalpha(c) != 0;
            break;
        case 'c':
            result = std::iscntrl(c) != 0;
            break;
        case 'd':
            result = std::isdigit(c) != 0;
            break;
        case 'l':
            result = std::islower(c) != 0;
            break;
        case 'p':
            result = std::ispunct(c) != 0;
            break;
        case 's':
            result = std::isspace(c) != 0;
            break;
        case 'u':
            result = std::isupper(c) != 0;
            break;
        case 'w':
            result = std::isalnum(c) != 0;
            break;
        case 'x':
            result = std::isxdigit(c) != 0;
            break;
        case 'z':
            result = c == 0;
            break;
        default:
            return cl == c;
    }
    return std::isupper(cl) != 0 ? !result : result;
}

bool PatternMatcher::matchBracketClass(Byte c, const char* p, const char* ec)
{
    // p is the '[' and ec the closing ']'.
    bool found = true;
    if (p + 1 < ec && p[1] == '^')
    {
        found = false;
        ++p;
    }
    while (++p < ec)
    {
        if (*p == ESCAPE)
        {
            ++p;
            if (p < ec && matchClass(c, static_cast<Byte>(*p)))
            {
                return found;
            }
        }
        else if (p + 2 < ec && p[1] == '-')
        {
            p += 2;
            if (static_cast<Byte>(p[-2]) <= c && c <= static_cast<Byte>(*p))
            {
                return found;
            }
        }
        else if (static_cast<Byte>(*p) == c)
        {
            return found;
        }
    }
    return !found;
}

const char* PatternMatcher::classEnd(const char* p)
{
    const char first = *p++;
    if (first == ESCAPE)
    {
        if (p == m_patternEnd)
        {
            return stop("malformed pattern (ends with '%')");
        }
        return p + 1;
    }
    if (first == '[')
    {
        if (p < m_patternEnd && *p == '^')
        {
            ++p;
        }
        // The first character of a set is never its end: "[]]" is the set of ']'.
        do
        {
            if (p == m_patternEnd)
            {
                return stop("malformed pattern (missing ']')");
            }
            if (*p++ == ESCAPE && p < m_patternEnd)
            {
                ++p;
            }
        } while (p == m_patternEnd || *p != ']');
        return p + 1;
    }
    return p;
}

bool PatternMatcher::singleMatch(const char* s, const char* p, const char* ep) const
{
    if (s >= m_subjectEnd)
    {
        return false;
    }
    const auto c = static_cast<Byte>(*s);
    switch (*p)
    {
        case '.':
            return true;
        case ESCAPE:
            return matchClass(c, static_cast<Byte>(p[1]));
        case '[':
            return matchBracketClass(c, p, ep - 1);
        default:
            return static_cast<Byte>(*p) == c;
    }
}

const char* PatternMatcher::matchBalance(const char* s, const char* p)
{
    if (m_patternEnd - p < 2)
    {
        return stop("unbalanced pattern");
    }
    if (s >= m_subjectEnd || *s != *p)
    {
        return nullptr;
    }
    const char open = p[0];
    const char close = p[1];
    int depth = 1;
    while (++s < m_subjectEnd)
    {
        if (!step())
        {
            return nullptr;
        }
        if (*s == close)
        {
            if (--depth == 0)
            {
                return s + 1;
            }
        }
        else if (*s == open)
        {
            ++depth;
        }
    }
    return nullptr;
}

const char* PatternMatcher::matchBackReference(const char* s, Byte digit)
{
    const int index = digit - '1';
    if (index < 0 || index >= m_level || m_captures[index].length == UNFINISHED)
    {
        return stop("invalid capture index");
    }
    const Capture& capture = m_captures[index];
    // A position capture has no text to match again, and so never matches.
    if (capture.length < 0)
    {
        return nullptr;
    }
    const auto length = static_cast<std::size_t>(capture.length);
    if (static_cast<std::size_t>(m_subjectEnd - s) < length)
    {
        return nullptr;
    }
    for (std::size_t i = 0; i < length; ++i)
    {
        if (!step())
        {
            return nullptr;
        }
        if (s[i] != m_subject[capture.start + i])
        {
            return nullptr;
        }
    }
    return s + length;
}

const char* PatternMatcher::maxExpand(const char* s, const char* p, const char* ep)
{
    std::size_t count = 0;
    while (singleMatch(s + count, p, ep))
    {
        if (!step())
        {
            return nullptr;
        }
        ++count;
    }
    // Tries the longest run first, then gives back one character at a time.
    for (;;)
    {
        if (!step())
        {
            return nullptr;
        }
        if (const char* end = match(s + count, ep + 1); end != nullptr || stopped())
        {
            return end;
        }
        if (count == 0)
        {
            return nullptr;
        }
        --count;
    }
}

const char* PatternMatcher::minExpand(const char* s, const char* p, const char* ep)
{
    for (;;)
    {
        if (!step())
        {
            return nullptr;
        }
        if (const char* end = match(s, ep + 1); end != nullptr || stopped())
        {
            return end;
        }
        if (!singleMatch(s, p, ep))
        {
            return nullptr;
        }
        ++s;
    }
}

const char* PatternMatcher::startCapture(const char* s, const char* p, std::ptrdiff_t what)
{
    if (m_level >= MAX_CAPTURES)
    {
        return stop("too many captures");
    }
    m_captures[m_level].start = static_cast<std::size_t>(s - m_subject);
    m_captures[m_level].length = what;
    ++m_level;
    const char* end = match(s, p);
    if (end == nullptr)
    {
        --m_level;
    }
    return end;
}

const char* PatternMatcher::endCapture(const char* s, const char* p)
{
    int open = m_level - 1;
    while (open >= 0 && m_captures[open].length != UNFINISHED)
    {
        --open;
    }
    if (open < 0)
    {
        return stop("invalid pattern capture");
    }
    Capture& capture = m_captures[open];
    capture.length = (s - m_subject) - static_cast<std::ptrdiff_t>(capture.start);
    const char* end = match(s, p);
    if (end == nullptr)
    {
        capture.length = UNFINISHED;
    }
    return end;
}

const char* PatternMatcher::match(const char* s, const char* p)
{
    if (stopped())
    {
        return nullptr;
    }
    if (m_depth >= MAX_DEPTH)
    {
        return stop("pattern too complex");
    }
    // Every recursion goes through here; the plain stretches of the pattern loop instead.
    struct Depth
    {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } const depth(m_depth);
    for (;;)
    {
        if (p == m_patternEnd)
        {
            return s;
        }
        if (!step())
        {
            return nullptr;
        }
        switch (*p)
        {
            case '(':
                if (p + 1 < m_patternEnd && p[1] == ')')
                {
                    return startCapture(s, p + 2, POSITION);
                }
                return startCapture(s, p + 1, UNFINISHED);
            case ')':
                return endCapture(s, p + 1);
            case '$':
                if (p + 1 == m_patternEnd)
                {
                    return s == m_subjectEnd ? s : nullptr;
                }
                break;
            case ESCAPE:
                if (p + 1 < m_patternEnd && p[1] == 'b')
                {
                    s = matchBalance(s, p + 2);
                    if (s == nullptr)
                    {
                        return nullptr;
                    }
                    p += 4;
                    continue;
                }
                if (p + 1 < m_patternEnd && p[1] == 'f')
                {
                    p += 2;
                    if (p == m_patternEnd || *p != '[')
                    {
                        return stop("missing '[' after '%f' in pattern");
                    }
                    const char* ep = classEnd(p);
                    if (ep == nullptr)
                    {
                        return nullptr;
                    }
                    const auto previous = static_cast<Byte>(s == m_subject ? '\0' : s[-1]);
                    const auto current = static_cast<Byte>(s < m_subjectEnd ? *s : '\0');
                    if (matchBracketClass(previous, p, ep - 1) ||
                        !matchBracketClass(current, p, ep - 1))
                    {
                        return nullptr;
                    }
                    p = ep;
                    continue;
                }
                if (p + 1 < m_patternEnd && std::isdigit(static_cast<Byte>(p[1])) != 0)
                {
                    s = matchBackReference(s, static_cast<Byte>(p[1]));
                    if (s == nullptr)
                    {
                        return nullptr;
                    }
                    p += 2;
                    continue;
                }
                break;
            default:
                break;
        }
        const char* ep = classEnd(p);
        if (ep == nullptr)
        {
            return nullptr;
        }
        const bool matched = singleMatch(s, p, ep);
        const char quantifier = ep < m_patternEnd ? *ep : '\0';
        switch (quantifier)
        {
            case '?':
                if (matched)
                {
                    if (const char* end = match(s + 1, ep + 1); end != nullptr || stopped())
                    {
                        return end;
                    }
                }
                p = ep + 1;
                continue;
            case '*':
                return maxExpand(s, p, ep);
            case '+':
                return matched ? maxExpand(s + 1, p, ep) : nullptr;
            case '-':
                return minExpand(s, p, ep);
            default:
                if (!matched)
                {
                    return nullptr;
                }
                ++s;
                p = ep;
                continue;
        }
    }
}

}  // namespace sfc::script::lua
