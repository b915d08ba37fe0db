#pragma once

#include <cstdint>

/// What one pass of the receiver thread may spend reading, so that a flood of datagrams or
/// stream bytes never keeps the pass, and the transport manager's lock it holds, for long: each
/// transport makes at most MAX_READS reads a pass, and none starts a read once PASS_MS of the
/// library clock have gone since the pass began. What is left waits in the socket for the next
/// pass, and the receiver thread, seeing the budget spent, pauses before the next one.
class CReceiveBudget
{
public:
    static constexpr int MAX_READS = 64;
    static constexpr std::uint32_t PASS_MS = 2;

    /// A pass that begins now (library clock).
    CReceiveBudget();
    /// A transport that has made reads reads in this pass may make one more; a refusal marks
    /// the budget spent.
    [[nodiscard]] bool MayRead(int reads) const;
    /// Some transport was refused a read in this pass: more may be waiting.
    [[nodiscard]] bool IsSpent() const { return m_spent; }

private:
    std::int64_t m_startMs;
    mutable bool m_spent = false;
};
