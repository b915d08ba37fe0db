#include "Data/PyData/PyDataTables.h"
#include "Game/Helpers/VisualFXManager.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/Properties/CharProperties.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "Utils/Assert.h"
#include "Utils/Singleton.h"

#include <algorithm>
#include <array>

namespace
{

constexpr std::int32_t MAX_STACK = 128;
constexpr std::int32_t BUFF_EXPIRED_EVENT = 54;
constexpr std::int32_t ELEMENT_NONE = -1;
constexpr std::int32_t ELEMENT_AIR = 4;
constexpr const char* DOT_FIRE_ROW = "AUTO_DOT_01_FIRE";
constexpr const char* SLOW_CLASS_ROW = "Debuff_Slow";
constexpr const char* SLOW_EFFECT_ROW = "AUTO_DEBUFF_SLOW";
/// Damage-over-time buff names by element + 1 (none, fire, water, lightning, earth, air).
constexpr std::array<const char*, 6> DOT_NAMES = {"dot_normal",    "dot_fire",  "dot_water",
                                                  "dot_lightning", "dot_earth", "dot_air"};
/// The speeds the slow debuff changes, recomputed in this order.
constexpr std::array<std::int32_t, 3> SLOWED_SPEEDS = {48, 47, 46};

}  // namespace

CharProperties::BuffInstance* CharProperties::PROPS_AddBuff(std::int32_t buffId,
                                                            std::uint32_t durationMs,
                                                            std::int32_t maxStack,
                                                            std::uint32_t level,
                                                            std::int32_t effectId, const char* name)
{
    if (maxStack <= 0)
    {
        maxStack = MAX_STACK;
    }
    BuffInstance* instance = nullptr;
    const auto found = m_buffs.find(buffId);
    if (found != m_buffs.end() &&
        found->second.instances.size() >= static_cast<std::size_t>(maxStack))
    {
        for (const auto& candidate : found->second.instances)
        {
            if (candidate->level < level)
            {
                candidate->level = level;
                instance = candidate.get();
            }
            else if (candidate->level == level)
            {
                std::uint32_t mine = 0;
                std::uint32_t theirs = 0;
                std::uint32_t duration = 0;
                if (instance == nullptr || candidate->timerID == CharTimers::INVALID_TIMER ||
                    (m_owner != nullptr &&
                     m_owner->TMR_TimeLeft(instance->timerID, mine, duration) &&
                     m_owner->TMR_TimeLeft(candidate->timerID, theirs, duration) && mine < theirs))
                {
                    instance = candidate.get();
                }
            }
        }
        if (instance == nullptr)
        {
            // Every instance is of a higher level: the weaker buff is refused.
            return nullptr;
        }
        if (m_owner != nullptr)
        {
            m_owner->TMR_Stop(instance->timerID);
        }
        instance->timerID = CharTimers::INVALID_TIMER;
    }
    else
    {
        BuffEntry& entry = m_buffs[buffId];
        entry.id = buffId;
        entry.name = name != nullptr ? name : "";
        if (effectId != -1 && entry.effect == nullptr)
        {
            entry.effect = Singleton<VisualFXManager>::s_inst.GrabAnimFX(effectId, m_owner);
        }
        auto created = std::make_unique<BuffInstance>();
        created->level = level;
        created->entry = &entry;
        instance = created.get();
        entry.instances.push_back(std::move(created));
    }
    if (durationMs != 0)
    {
        instance->timerID = m_owner != nullptr
                                ? m_owner->TMR_Start(durationMs, 0, BUFF_EXPIRED_EVENT, instance)
                                : CharTimers::INVALID_TIMER;
        if (instance->timerID == CharTimers::INVALID_TIMER)
        {
            PROPS_DelBuff(buffId, instance);
            return nullptr;
        }
    }
    instance->values = GetDefaults();
    const auto levelValue = static_cast<std::int32_t>(level * 256u);
    instance->values[PROP_SNS_LEVEL] = levelValue;
    m_final[PROP_SNS_LEVEL] = levelValue;
    return instance;
}

void CharProperties::FreeInstance(BuffInstance& instance)
{
    if (m_owner != nullptr && instance.timerID != CharTimers::INVALID_TIMER)
    {
        m_owner->TMR_Stop(instance.timerID);
    }
    instance.timerID = CharTimers::INVALID_TIMER;
}

void CharProperties::DropEffect(BuffEntry& entry)
{
    if (entry.effect != nullptr)
    {
        Singleton<VisualFXManager>::s_inst.DropAnimatedFX(entry.effect);
    }
}

void CharProperties::PROPS_DelBuff(std::int32_t buffId, BuffInstance* instance)
{
    const auto found = m_buffs.find(buffId);
    if (found == m_buffs.end())
    {
        return;
    }
    BuffEntry& entry = found->second;
    if (entry.instances.size() == 1)
    {
        FreeInstance(*entry.instances.front());
        DropEffect(entry);
        m_buffs.erase(found);
    }
    else if (instance != nullptr)
    {
        const auto it =
            std::find_if(entry.instances.begin(), entry.instances.end(),
                         [instance](const auto& held) { return held.get() == instance; });
        if (it != entry.instances.end())
        {
            FreeInstance(**it);
            entry.instances.erase(it);
        }
    }
    else
    {
        return;
    }
    RecalcProperties(true);
}

void CharProperties::BuffExpired(const CharTimers::Timer* timer)
{
    if (timer == nullptr)
    {
        return;
    }
    const auto* expired = static_cast<const BuffInstance*>(timer->GetRef());
    // The timer's data is only trusted when it names an instance this sheet still holds.
    for (auto& [id, entry] : m_buffs)
    {
        for (const auto& instance : entry.instances)
        {
            if (instance.get() == expired)
            {
                ASSERT(instance->timerID == timer->GetID() &&
                       "buffInst->timerID == timer->GetID()");
                if (instance->timerID == timer->GetID())
                {
                    instance->timerID = CharTimers::INVALID_TIMER;
                    PROPS_DelBuff(id, instance.get());
                }
                return;
            }
        }
    }
}

void CharProperties::PROPS_RemoveAllBuffs()
{
    for (auto& [id, entry] : m_buffs)
    {
        for (const auto& instance : entry.instances)
        {
            FreeInstance(*instance);
        }
        DropEffect(entry);
    }
    m_buffs.clear();
    RecalcProperties(true);
}

// ---- Damage over time and slow ----

void CharProperties::PROPS_AddDot(std::uint32_t durationMs, std::int32_t damage,
                                  std::int32_t element)
{
    ASSERT(durationMs > 0 && "durationMs > 0");
    ASSERT(damage >= 0 && "damage >= 0");
    if (element < ELEMENT_NONE || element > ELEMENT_AIR)
    {
        // The tick property of an unknown element would be some other property entirely.
        ReportAssertFailure("WTF! Invalid element for the AddDot", __FILE__, __LINE__);
        return;
    }
    if (damage < 0)
    {
        return;
    }
    const std::int32_t classRow = Arrays::GetMemberIDByString<Arrays::ClassTable>(DOT_FIRE_ROW);
    const std::int32_t effectRow =
        Arrays::GetMemberIDByString<Arrays::AnimatedEffectTable>(DOT_FIRE_ROW);
    BuffInstance* instance =
        PROPS_AddBuff(classRow + element, durationMs, 1, static_cast<std::uint32_t>(damage),
                      effectRow == -1 ? -1 : effectRow + element,
                      DOT_NAMES[static_cast<std::size_t>(element + 1)]);
    if (instance == nullptr)
    {
        return;
    }
    const std::int32_t tick = PROP_DOT_TICK_FIRE + element;
    instance->values[static_cast<std::size_t>(tick)] = damage;
    (void)RecalcProperty(tick);
}

void CharProperties::PROPS_DebuffSlow(std::uint32_t durationMs)
{
    if (durationMs == 0 || (m_owner != nullptr && m_owner->IsBoss()))
    {
        return;
    }
    const std::int32_t classRow = Arrays::GetMemberIDByString<Arrays::ClassTable>(SLOW_CLASS_ROW);
    BuffInstance* instance = PROPS_AddBuff(
        classRow, durationMs, 1, 0,
        Arrays::GetMemberIDByString<Arrays::AnimatedEffectTable>(SLOW_EFFECT_ROW), "debuff_slow");
    if (instance == nullptr)
    {
        return;
    }
    (void)_LoadClass(instance->values, classRow, true, 0);
    for (const std::int32_t id : SLOWED_SPEEDS)
    {
        (void)RecalcProperty(id);
    }
}

void CharProperties::HandleDots()
{
    if (m_owner == nullptr)
    {
        return;
    }
    for (std::int32_t id = PROP_DOT_TICK_NORMAL; id <= PROP_DOT_TICK_FIRE + ELEMENT_AIR; ++id)
    {
        const std::int32_t damage = m_final[static_cast<std::size_t>(id)];
        if (damage <= 0 || m_owner->IsDead())
        {
            continue;
        }
        Character::AttackResult result;
        Character::F_DotAttack(result, m_owner, m_owner, damage, id - PROP_DOT_TICK_FIRE);
        Character::F_ApplyResult(result, m_owner, m_owner, false);
    }
}
