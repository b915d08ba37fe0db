// The five reward kinds. A reward that takes items answers whether it took them, so that the
// rewards listed after it are given once the player handed the items over.
#include "Game/Quests/RewardList.h"

#include "Data/PyData/PyDataStructs_quests.h"
#include "Data/Text/GameText.h"
#include "Game/Items/ItemObject.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Quests/QuestSupport.h"
#include "Game/Quests/RecordList.h"

#include "ferrix/os/Printer.h"

namespace
{

/// Experience and property amounts are whole units in the data and 24.8 in the game.
constexpr int FIXED_SHIFT = 8;
/// Texts: the gold and experience lines, and the line of a quest without rewards.
constexpr int GOLD_LINE_ID = (19 << 16) | 141;
constexpr int XP_LINE_ID = (19 << 16) | 140;
constexpr int NO_REWARD_ID = (28 << 16) | 165;

class Reward_Gold final : public Reward
{
public:
    using Reward::Reward;
    bool GiveTo(Character& owner) override
    {
        (void)owner.AddGold(m_record.Param1);
        owner.m_pendingGoldText = m_record.Param1;
        return true;
    }
};

class Reward_XP final : public Reward
{
public:
    using Reward::Reward;
    bool GiveTo(Character& owner) override
    {
        const std::int32_t amount = m_record.Param1 << FIXED_SHIFT;
        if (owner._GiveXP(amount, true))
        {
            owner.m_pendingExpText = amount;
        }
        return true;
    }
};

class Reward_CharacterProps final : public Reward
{
public:
    using Reward::Reward;
    bool GiveTo(Character& owner) override
    {
        (void)owner.ModifyCharProps(m_record.Param2, m_record.Param1 << FIXED_SHIFT);
        return true;
    }
};

class Reward_Loot final : public Reward
{
public:
    using Reward::Reward;
    bool GiveTo(Character& owner) override
    {
        ItemObject::DropLootTable(m_record.Param2, &owner, &owner, &owner, -1);
        return true;
    }
};

class Reward_ConsumeLoot final : public Reward
{
public:
    using Reward::Reward;
    void Compile() override { m_compiled = m_record.Param2 >= 0; }
    bool GiveTo(Character& owner) override
    {
        return owner.TryConsuming(m_record.Param2, m_record.Param1);
    }
};

}  // namespace

bool Reward::Give()
{
    return m_compiled && m_owner != nullptr && GiveTo(*m_owner);
}

namespace
{

std::unique_ptr<Reward> CreateReward(const Structs::v2QuestRewardStub& record, const char* owner)
{
    switch (record.Type)
    {
        case 0:
            return std::make_unique<Reward_Gold>(record);
        case 1:
            return std::make_unique<Reward_XP>(record);
        case 2:
            return std::make_unique<Reward_CharacterProps>(record);
        case 3:
            return std::make_unique<Reward_Loot>(record);
        case 4:
            return std::make_unique<Reward_ConsumeLoot>(record);
        default:
            ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                      "quests: %s: reward kind %d is not one of 0 to %d; refused",
                                      owner != nullptr ? owner : "?", static_cast<int>(record.Type),
                                      Reward::KIND_COUNT - 1);
            return nullptr;
    }
}

}  // namespace

bool RewardList::AssignPyData(const Structs::v2QuestRewardStub* records, std::uint32_t count,
                              const char* owner)
{
    m_text.clear();
    return MakeFromRecords(records, count, owner, CreateReward, m_rewards);
}

void RewardList::SetOwner(Character* owner)
{
    for (const auto& reward : m_rewards)
    {
        reward->SetOwner(owner);
    }
}

void RewardList::InvalidateCompile()
{
    m_text.clear();
    for (const auto& reward : m_rewards)
    {
        reward->InvalidateCompile();
    }
}

void RewardList::Compile()
{
    for (const auto& reward : m_rewards)
    {
        reward->Compile();
    }
}

bool RewardList::Give()
{
    for (const auto& reward : m_rewards)
    {
        if (!reward->Give())
        {
            return false;
        }
    }
    return true;
}

void RewardList::CreateRewardString()
{
    if (m_rewards.empty())
    {
        return;
    }
    bool first = true;
    for (const auto& reward : m_rewards)
    {
        if (!reward->IsCompiled())
        {
            continue;
        }
        const int kind = reward->GetRecord().Type;
        if (kind == Reward::KIND_GOLD || kind == Reward::KIND_XP)
        {
            m_text += first ? "" : "\n";
            m_text += GameTextWithNumber(kind == Reward::KIND_GOLD ? GOLD_LINE_ID : XP_LINE_ID,
                                         reward->GetRecord().Param1);
        }
        first = false;
    }
    if (first)
    {
        m_text = QuestSupport::Text(NO_REWARD_ID);
    }
}
