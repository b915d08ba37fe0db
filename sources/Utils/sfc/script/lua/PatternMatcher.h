#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sfc::script::lua
{

/// Lua's string patterns (character classes, sets, the four quantifiers, captures, position
/// captures, back references, %b and %f, the anchors) matched against one subject under a step
/// budget: a backtracking pattern stops when its steps are spent instead of running for ever,
/// and the recursion never goes deeper than MAX_DEPTH. A malformed pattern stops the match with
/// the message Lua's own library gives. Holds views of subject and pattern, which must outlive it.
class PatternMatcher
{
public:
    static constexpr int MAX_CAPTURES = 32;
    /// Nested quantifiers and captures a match may hold open at once.
    static constexpr int MAX_DEPTH = 200;
    /// The length of a capture still open, and of a position capture.
    static constexpr std::ptrdiff_t UNFINISHED = -1;
    static constexpr std::ptrdiff_t POSITION = -2;
    static constexpr std::size_t NO_MATCH = static_cast<std::size_t>(-1);

    struct Capture
    {
        std::size_t start = 0;
        std::ptrdiff_t length = UNFINISHED;
    };

    /// Matches pattern in subject with at most stepBudget steps (a step is one comparison of a
    /// subject byte or one backtracking move).
    PatternMatcher(std::string_view subject, std::string_view pattern, std::uint64_t stepBudget);

    /// Matches the pattern from patternStart (past a leading "^", say) at subject position
    /// start: the end of the match, or NO_MATCH when it does not match there or the match
    /// stopped (then stopped() is true). The captures are those of this match.
    [[nodiscard]] std::size_t matchAt(std::size_t start, std::size_t patternStart);

    /// The match stopped: a malformed pattern, too deep a pattern, or its steps spent.
    bool stopped() const { return m_problem != nullptr; }
    /// Why it stopped, as Lua words it; null while it has not.
    const char* problem() const { return m_problem; }
    /// The match stopped because its steps were spent.
    bool stepsSpent() const { return m_stepsSpent; }
    std::uint64_t stepsUsed() const { return m_stepsUsed; }

    int captureCount() const { return m_level; }
    const Capture& capture(int index) const { return m_captures[index]; }

private:
    using Byte = unsigned char;

    const char* match(const char* s, const char* p);
    const char* maxExpand(const char* s, const char* p, const char* ep);
    const char* minExpand(const char* s, const char* p, const char* ep);
    const char* startCapture(const char* s, const char* p, std::ptrdiff_t what);
    const char* endCapture(const char* s, const char* p);
    const char* matchBalance(const char* s, const char* p);
    const char* matchBackReference(const char* s, Byte digit);
    /// The end of the single-character class at p; null (stopped) when it is malformed.
    const char* classEnd(const char* p);
    bool singleMatch(const char* s, const char* p, const char* ep) const;
    static bool matchBracketClass(Byte c, const char* p, const char* ec);
    static bool matchClass(Byte c, Byte cl);

    /// Takes one step; false (stopped) when the budget is spent.
    bool step();
    /// Stops the match with problem; always null, for returning.
    const char* stop(const char* problem);

    const char* m_subject;
    const char* m_subjectEnd;
    const char* m_pattern;
    const char* m_patternEnd;
    std::uint64_t m_stepsLeft;
    std::uint64_t m_stepsUsed = 0;
    int m_depth = 0;
    int m_level = 0;
    Capture m_captures[MAX_CAPTURES];
    const char* m_problem = nullptr;
    bool m_stepsSpent = false;
};

}  // namespace sfc::script::lua
