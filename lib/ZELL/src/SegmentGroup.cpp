// Groups of an interactive music playlist. A sequential group walks its element numbers in
// order; a random group draws by weight from its candidates and parks each draw in a history so
// that it does not come again until the history has moved on. Every yield remembers what it
// changed, so that a change of state that is taken back can undo exactly one yield.
#include "SegmentGroup.h"

#include <algorithm>
#include <cstdint>

namespace zell
{

// ---- SegmentGroup ----

SegmentGroup::SegmentGroup(std::int32_t groupType, std::int32_t loopCount, std::int32_t playLimit)
    : m_groupType(groupType),
      m_initialLoopCount(loopCount),
      m_initialPlayLimit(playLimit),
      m_loopCount(loopCount),
      m_playLimit(playLimit),
      m_previousLoopCount(loopCount),
      m_previousPlayLimit(playLimit)
{
}

void SegmentGroup::ResetCounts(GroupResetType type)
{
    m_previousLoopCount = m_loopCount;
    m_loopCount = m_initialLoopCount;
    if (type == GroupResetType::Full)
    {
        m_previousPlayLimit = m_playLimit;
        m_playLimit = m_initialPlayLimit;
    }
}

GroupState SegmentGroup::CountsState() const
{
    GroupState state;
    state.loopCount = m_loopCount;
    state.playLimit = m_playLimit;
    state.previousLoopCount = m_previousLoopCount;
    state.previousPlayLimit = m_previousPlayLimit;
    return state;
}

void SegmentGroup::SetCounts(const GroupState& state)
{
    m_loopCount = state.loopCount;
    m_playLimit = state.playLimit;
    m_previousLoopCount = state.previousLoopCount;
    m_previousPlayLimit = state.previousPlayLimit;
}

// ---- SequentialGroup ----

ZellPtr<SegmentGroup> SequentialGroup::Clone() const
{
    return ZellMakeOwned<SequentialGroup>(*this);
}

void SequentialGroup::AddElement(std::int32_t element, std::int32_t)
{
    m_elements.push_back(element);
}

std::int32_t SequentialGroup::GetGroupElementPosition()
{
    if (m_playLimit == 0 || m_loopCount == 0 || m_elements.empty())
    {
        return -1;
    }
    const std::int32_t element = m_elements[static_cast<std::size_t>(m_position)];
    m_previousPlayLimit = m_playLimit;
    m_previousLoopCount = m_loopCount;
    m_previousPosition = m_position;
    if (++m_position >= static_cast<std::int32_t>(m_elements.size()))
    {
        m_position = 0;
        --m_loopCount;
    }
    --m_playLimit;
    return element;
}

std::int32_t SequentialGroup::PeekAtNextGroupElement(GroupPeekMode mode) const
{
    const bool playable = m_playLimit > 0 && m_loopCount > 0;
    if (m_elements.empty() || (mode != GroupPeekMode::Forced && !playable))
    {
        return -1;
    }
    return m_elements[static_cast<std::size_t>(m_position)];
}

void SequentialGroup::Reset(GroupResetType type)
{
    m_previousPosition = m_position;
    m_position = 0;
    ResetCounts(type);
}

void SequentialGroup::SetToPreviousState()
{
    m_loopCount = m_previousLoopCount;
    m_playLimit = m_previousPlayLimit;
    m_position = m_previousPosition;
}

GroupState SequentialGroup::GetState() const
{
    GroupState state = CountsState();
    state.position = m_position;
    state.previousPosition = m_previousPosition;
    return state;
}

void SequentialGroup::SetState(const GroupState& state)
{
    const auto inRange = [this](std::int32_t position)
    { return position >= 0 && position < static_cast<std::int32_t>(m_elements.size()); };
    SetCounts(state);
    // A position from a longer group starts this one over.
    m_position = inRange(state.position) ? state.position : 0;
    m_previousPosition = inRange(state.previousPosition) ? state.previousPosition : 0;
}

// ---- RandomGroup ----

RandomGroup::RandomGroup(std::int32_t groupType, std::int32_t loopCount, std::int32_t playLimit,
                         std::int32_t window)
    : SegmentGroup(groupType, loopCount, playLimit),
      m_window(window == -1 ? 0 : window),
      m_recordWindow(window)
{
}

RandomGroup::RandomGroup(const RandomGroup& other)
    : SegmentGroup(other),
      m_candidates(other.m_candidates),
      m_elementCount(static_cast<std::int32_t>(other.m_candidates.size())),
      m_window(other.m_window),
      m_recordWindow(other.m_recordWindow),
      m_totalWeight(other.m_totalWeight),
      m_picksLeft(m_elementCount),
      m_random(other.m_random)
{
    DrawNextPick();
}

ZellPtr<SegmentGroup> RandomGroup::Clone() const
{
    return ZellMakeOwned<RandomGroup>(*this);
}

void RandomGroup::AddElement(std::int32_t element, std::int32_t weight)
{
    // A weight of 0 could leave candidates that can never be drawn, and the total must stay a
    // positive 32-bit value.
    if (weight <= 0 || weight > INT32_MAX - m_totalWeight)
    {
        m_valid = false;
        return;
    }
    m_candidates.push_back({element, weight});
    m_totalWeight += weight;
    ++m_elementCount;
    m_picksLeft = m_elementCount;
    if (m_recordWindow == -1)
    {
        ++m_window;
    }
}

std::int32_t RandomGroup::GetEntry(int index) const
{
    const auto at = static_cast<std::size_t>(index);
    return at < m_candidates.size() ? m_candidates[at].element
                                    : m_history[at - m_candidates.size()].element;
}

void RandomGroup::Seed(std::uint32_t seed)
{
    m_random.seed(seed);
    DrawNextPick();
}

std::size_t RandomGroup::HistoryCapacity() const
{
    return static_cast<std::size_t>(std::min(m_window, std::max(0, m_elementCount - 1)));
}

void RandomGroup::DrawNextPick()
{
    if (m_candidates.empty() || m_totalWeight <= 0)
    {
        m_nextPick = -1;
        return;
    }
    const auto r =
        static_cast<std::int32_t>(m_random() % static_cast<std::uint32_t>(m_totalWeight));
    std::int32_t sum = 0;
    m_nextPick = static_cast<std::int32_t>(m_candidates.size()) - 1;
    for (std::size_t i = 0; i < m_candidates.size(); ++i)
    {
        sum += m_candidates[i].weight;
        if (sum > r)
        {
            m_nextPick = static_cast<std::int32_t>(i);
            break;
        }
    }
}

std::int32_t RandomGroup::GetGroupElementPosition()
{
    if (m_playLimit == 0 || m_loopCount == 0 || m_nextPick == -1)
    {
        return -1;
    }
    const auto pick = static_cast<std::size_t>(m_nextPick);
    const RandomGroupElement drawn = m_candidates[pick];
    if (m_window > 0)
    {
        m_candidates[pick] = m_candidates.back();
        m_candidates.pop_back();
        m_totalWeight -= drawn.weight;
        m_history.push_back(drawn);
        m_historyOverflowed = m_history.size() > HistoryCapacity();
        if (m_historyOverflowed)
        {
            m_candidates.push_back(m_history.front());
            m_totalWeight += m_history.front().weight;
            m_history.erase(m_history.begin());
        }
    }
    m_previousPlayLimit = m_playLimit--;
    m_previousNextPick = m_nextPick;
    m_previousPicksLeft = m_picksLeft--;
    m_previousLoopCount = m_loopCount;
    if (m_previousPicksLeft == 1)
    {
        --m_loopCount;
    }
    DrawNextPick();
    return drawn.element;
}

std::int32_t RandomGroup::PeekAtNextGroupElement(GroupPeekMode) const
{
    return m_nextPick == -1 ? -1 : m_candidates[static_cast<std::size_t>(m_nextPick)].element;
}

void RandomGroup::Reset(GroupResetType type)
{
    for (const RandomGroupElement& entry : m_history)
    {
        m_candidates.push_back(entry);
        m_totalWeight += entry.weight;
    }
    m_history.clear();
    m_historyOverflowed = false;
    ResetCounts(type);
    m_previousPicksLeft = m_picksLeft;
    m_picksLeft = m_elementCount;
    m_previousNextPick = m_nextPick;
    DrawNextPick();
}

void RandomGroup::SetToPreviousState()
{
    m_loopCount = m_previousLoopCount;
    m_playLimit = m_previousPlayLimit;
    m_nextPick = m_previousNextPick;
    m_picksLeft = m_previousPicksLeft;
    if (m_window <= 0 || m_history.empty() || m_nextPick < 0)
    {
        return;
    }
    // The exact inverse of the last draw, so that the restored pick names the same entry again.
    if (m_historyOverflowed)
    {
        m_history.insert(m_history.begin(), m_candidates.back());
        m_totalWeight -= m_candidates.back().weight;
        m_candidates.pop_back();
        m_historyOverflowed = false;
    }
    const RandomGroupElement drawn = m_history.back();
    m_history.pop_back();
    m_totalWeight += drawn.weight;
    const auto pick = static_cast<std::size_t>(m_nextPick);
    if (pick < m_candidates.size())
    {
        m_candidates.push_back(m_candidates[pick]);
        m_candidates[pick] = drawn;
    }
    else
    {
        m_candidates.push_back(drawn);
    }
}

GroupState RandomGroup::GetState() const
{
    GroupState state = CountsState();
    state.nextPick = m_nextPick;
    state.totalWeight = m_totalWeight;
    state.picksLeft = m_picksLeft;
    state.previousNextPick = m_previousNextPick;
    state.previousPicksLeft = m_previousPicksLeft;
    state.candidates = m_candidates;
    state.history = m_history;
    return state;
}

void RandomGroup::SetState(const GroupState& state)
{
    SetCounts(state);
    m_totalWeight = state.totalWeight;
    m_picksLeft = state.picksLeft;
    m_previousNextPick = state.previousNextPick;
    m_previousPicksLeft = state.previousPicksLeft;
    m_candidates = state.candidates;
    m_history = state.history;
    m_historyOverflowed = false;
    m_nextPick =
        state.nextPick < static_cast<std::int32_t>(m_candidates.size()) ? state.nextPick : -1;
}

}  // namespace zell
