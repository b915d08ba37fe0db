#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Character;

namespace Structs
{
class v2QuestRewardStub;
}  // namespace Structs

/// One thing a quest gives (or takes) on completion, made from a reward record. Owned by its
/// list; gives nothing until compiled.
class Reward
{
public:
    /// Kinds run from 0 to KIND_COUNT - 1.
    static constexpr int KIND_COUNT = 5;
    static constexpr int KIND_GOLD = 0;
    static constexpr int KIND_XP = 1;

    explicit Reward(const Structs::v2QuestRewardStub& record) : m_record(record) {}
    virtual ~Reward() = default;
    Reward(const Reward&) = delete;
    Reward& operator=(const Reward&) = delete;

    /// Gives the reward to the owner; false when it gave nothing (not compiled, no owner,
    /// items not held), which stops the list.
    [[nodiscard]] bool Give();
    virtual void Compile() { m_compiled = true; }
    void InvalidateCompile() { m_compiled = false; }
    bool IsCompiled() const { return m_compiled; }
    void SetOwner(Character* owner) { m_owner = owner; }
    const Structs::v2QuestRewardStub& GetRecord() const { return m_record; }

protected:
    /// The kind's giving to a compiled reward's owner; false when it gave nothing.
    [[nodiscard]] virtual bool GiveTo(Character& owner) = 0;

    const Structs::v2QuestRewardStub& m_record;
    Character* m_owner = nullptr;
    bool m_compiled = false;
};

/// The rewards of a quest for its difficulty, in record order, and the reward text of its
/// closing message. Main thread only.
class RewardList
{
public:
    RewardList() = default;
    RewardList(const RewardList&) = delete;
    RewardList& operator=(const RewardList&) = delete;

    /// One reward per record (records not owned); empties the text. False, with the list empty
    /// and one log line naming owner, when a record's kind is unknown.
    [[nodiscard]] bool AssignPyData(const Structs::v2QuestRewardStub* records, std::uint32_t count,
                                    const char* owner);
    void SetOwner(Character* owner);
    /// Empties the text; every reward becomes uncompiled.
    void InvalidateCompile();
    void Compile();
    /// Gives every reward in order, stopping at the first that gives nothing (false); true when
    /// all gave and for an empty list.
    [[nodiscard]] bool Give();
    /// Appends the gold and experience lines of the compiled rewards (the no-reward text when
    /// none is compiled); an empty list leaves the text alone.
    void CreateRewardString();
    const std::string& GetRewardString() const { return m_text; }
    std::size_t size() const { return m_rewards.size(); }

private:
    std::vector<std::unique_ptr<Reward>> m_rewards;
    std::string m_text;
};
