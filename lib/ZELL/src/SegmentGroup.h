#pragma once

#include "zell/ZellMemory.h"

#include <cstdint>
#include <random>

namespace zell
{

/// How a group is peeked at: a forced peek answers even an exhausted sequential group.
enum class GroupPeekMode
{
    Normal = 0,
    Forced = 1
};

/// A full reset also restores the play limit; the other keeps it.
enum class GroupResetType
{
    Full = 0,
    KeepPlayLimits = 1
};

/// One entry of a random group: a playlist element number and its weight.
struct RandomGroupElement
{
    std::int32_t element = 0;
    std::int32_t weight = 0;
};

/// The playback position of a group, copied from one playlist's group to the same-placed group
/// of another on a position-synchronous state change. Sequential groups use the position
/// fields, random groups the pick fields and the two entry lists.
struct GroupState
{
    std::int32_t loopCount = 0;
    std::int32_t playLimit = 0;
    std::int32_t previousLoopCount = 0;
    std::int32_t previousPlayLimit = 0;
    std::int32_t position = 0;
    std::int32_t previousPosition = 0;
    std::int32_t nextPick = -1;
    std::int32_t totalWeight = 0;
    std::int32_t picksLeft = 0;
    std::int32_t previousNextPick = -1;
    std::int32_t previousPicksLeft = 0;
    ZellVector<RandomGroupElement> candidates;
    ZellVector<RandomGroupElement> history;
};

/// A group of playlist elements that yields element numbers, one per call, until its loop count
/// or play limit runs out. Used by one decoding thread; no locks.
class SegmentGroup
{
public:
    SegmentGroup(std::int32_t groupType, std::int32_t loopCount, std::int32_t playLimit);
    virtual ~SegmentGroup() = default;
    SegmentGroup& operator=(const SegmentGroup&) = delete;

    /// A deep copy; null when out of memory.
    [[nodiscard]] virtual ZellPtr<SegmentGroup> Clone() const = 0;
    /// Appends element number element (weight only counts in random groups); a random group
    /// becomes invalid for a weight that is not positive or would overflow the total.
    virtual void AddElement(std::int32_t element, std::int32_t weight) = 0;
    /// The next element number, -1 when the group is exhausted.
    [[nodiscard]] virtual std::int32_t GetGroupElementPosition() = 0;
    /// The element number the next call would most likely yield, -1 for none; changes nothing.
    [[nodiscard]] virtual std::int32_t PeekAtNextGroupElement(GroupPeekMode mode) const = 0;
    virtual void Reset(GroupResetType type) = 0;
    /// Undoes the last GetGroupElementPosition.
    virtual void SetToPreviousState() = 0;
    [[nodiscard]] virtual GroupState GetState() const = 0;
    virtual void SetState(const GroupState& state) = 0;
    /// Number of element entries.
    [[nodiscard]] virtual int GetElementCount() const = 0;
    /// The element number of entry index.
    [[nodiscard]] virtual std::int32_t GetEntry(int index) const = 0;
    /// Reseeds the weighted draws; sequential groups ignore it.
    virtual void Seed(std::uint32_t) {}

    [[nodiscard]] bool IsValid() const { return m_valid; }
    /// 0 sequential, other values random.
    [[nodiscard]] std::int32_t GetGroupType() const { return m_groupType; }
    [[nodiscard]] bool IsSequential() const { return m_groupType == 0; }

protected:
    SegmentGroup(const SegmentGroup&) = default;
    void ResetCounts(GroupResetType type);
    /// A state holding the loop and play-limit counts, and taking them back.
    [[nodiscard]] GroupState CountsState() const;
    void SetCounts(const GroupState& state);

    bool m_valid = true;
    std::int32_t m_groupType;
    std::int32_t m_initialLoopCount;
    std::int32_t m_initialPlayLimit;
    std::int32_t m_loopCount;
    std::int32_t m_playLimit;
    std::int32_t m_previousLoopCount;
    std::int32_t m_previousPlayLimit;
};

/// Yields its elements in record order, pass after pass.
class SequentialGroup : public SegmentGroup
{
public:
    SequentialGroup(std::int32_t loopCount, std::int32_t playLimit)
        : SegmentGroup(0, loopCount, playLimit)
    {
    }

    [[nodiscard]] ZellPtr<SegmentGroup> Clone() const override;
    void AddElement(std::int32_t element, std::int32_t weight) override;
    [[nodiscard]] std::int32_t GetGroupElementPosition() override;
    [[nodiscard]] std::int32_t PeekAtNextGroupElement(GroupPeekMode mode) const override;
    void Reset(GroupResetType type) override;
    void SetToPreviousState() override;
    [[nodiscard]] GroupState GetState() const override;
    void SetState(const GroupState& state) override;
    [[nodiscard]] int GetElementCount() const override
    {
        return static_cast<int>(m_elements.size());
    }
    [[nodiscard]] std::int32_t GetEntry(int index) const override
    {
        return m_elements[static_cast<std::size_t>(index)];
    }

private:
    ZellVector<std::int32_t> m_elements;
    std::int32_t m_position = 0;
    std::int32_t m_previousPosition = 0;
};

/// Draws its elements by weight; the last draws wait in a history of up to the no-repeat window
/// before they can be drawn again.
class RandomGroup : public SegmentGroup
{
public:
    /// window -1 covers all of the group's elements.
    RandomGroup(std::int32_t groupType, std::int32_t loopCount, std::int32_t playLimit,
                std::int32_t window);

    [[nodiscard]] ZellPtr<SegmentGroup> Clone() const override;
    void AddElement(std::int32_t element, std::int32_t weight) override;
    [[nodiscard]] std::int32_t GetGroupElementPosition() override;
    [[nodiscard]] std::int32_t PeekAtNextGroupElement(GroupPeekMode mode) const override;
    void Reset(GroupResetType type) override;
    void SetToPreviousState() override;
    [[nodiscard]] GroupState GetState() const override;
    void SetState(const GroupState& state) override;
    [[nodiscard]] int GetElementCount() const override { return m_elementCount; }
    [[nodiscard]] std::int32_t GetEntry(int index) const override;
    void Seed(std::uint32_t seed) override;

    /// A copy with an empty history that starts a new pass and draws its first pick at once.
    RandomGroup(const RandomGroup& other);

private:
    void DrawNextPick();
    /// The history never holds every element, or the group would have nothing left to draw.
    [[nodiscard]] std::size_t HistoryCapacity() const;

    ZellVector<RandomGroupElement> m_candidates;
    /// Drawn lately, oldest first.
    ZellVector<RandomGroupElement> m_history;
    std::int32_t m_elementCount = 0;
    std::int32_t m_window = 0;
    std::int32_t m_recordWindow;
    std::int32_t m_nextPick = -1;
    std::int32_t m_totalWeight = 0;
    std::int32_t m_picksLeft = 0;
    std::int32_t m_previousNextPick = -1;
    std::int32_t m_previousPicksLeft = 0;
    bool m_historyOverflowed = false;
    std::minstd_rand m_random;
};

}  // namespace zell
