#include "zell/PriorityBankManager.h"

#include "zell/EmitterObj.h"

namespace zell
{

PriorityBankManager::PriorityBankManager(int bankCount)
    : m_bankCount(bankCount > 0 ? bankCount : 0), m_banks(static_cast<std::size_t>(m_bankCount))
{
}

bool PriorityBankManager::SetPriorityBank(int bank, int minimumPriority, int maximumEmitters,
                                          PriorityBankBehavior behavior)
{
    MutexLock lock(m_guard);
    if (bank < 0 || bank >= m_bankCount)
    {
        return false;
    }
    PriorityBank& target = m_banks[static_cast<std::size_t>(bank)];
    target.minimumPriority = minimumPriority;
    target.maximumEmitters = maximumEmitters;
    target.behavior = behavior;
    // Room for the whole bank up front, bounded so that a huge maximum reserves nothing absurd.
    constexpr int RESERVE_LIMIT = 256;
    if (maximumEmitters > 0)
    {
        target.elements.reserve(static_cast<std::size_t>(
            maximumEmitters < RESERVE_LIMIT ? maximumEmitters : RESERVE_LIMIT));
    }
    return true;
}

int PriorityBankManager::FindVictim(const PriorityBank& bank, int priority)
{
    const auto& elements = bank.elements;
    if (elements.empty())
    {
        // A bank whose maximum is 0 has nothing to give up: the newcomer is refused.
        return -1;
    }
    int lowest = 0;
    for (int i = 1; i < static_cast<int>(elements.size()); ++i)
    {
        if (elements[static_cast<std::size_t>(i)].priority <
            elements[static_cast<std::size_t>(lowest)].priority)
        {
            lowest = i;
        }
    }
    const int lowestPriority = elements[static_cast<std::size_t>(lowest)].priority;
    switch (bank.behavior)
    {
        case PRIORITY_BANK_STEAL_OLDEST:
            return 0;
        case PRIORITY_BANK_STEAL_LOWEST_PRIORITY:
            return lowestPriority < priority ? lowest : -1;
        case PRIORITY_BANK_STEAL_LOWEST_OR_OLDEST:
            // The first element of the lowest priority is also the oldest among equals.
            return lowestPriority <= priority ? lowest : -1;
        default:
            return -1;
    }
}

bool PriorityBankManager::AddEmitter(int bank, EmitterObj* emitter)
{
    MutexLock lock(m_guard);
    if (emitter == nullptr || bank < 0 || bank >= m_bankCount || emitter->IsInBank())
    {
        return false;
    }
    PriorityBank& target = m_banks[static_cast<std::size_t>(bank)];
    const int priority = emitter->GetPriority();
    if (priority < target.minimumPriority)
    {
        return false;
    }
    if (static_cast<long long>(target.elements.size()) < target.maximumEmitters)
    {
        target.elements.push_back({emitter, priority});
        return true;
    }
    const int victim = FindVictim(target, priority);
    if (victim < 0)
    {
        return false;
    }
    EmitterObj* stolen = target.elements[static_cast<std::size_t>(victim)].emitter;
    stolen->SetInBank(false);
    stolen->Stop(0.0f);
    target.elements.erase(target.elements.begin() + victim);
    target.elements.push_back({emitter, priority});
    return true;
}

bool PriorityBankManager::RemoveEmitter(int bank, EmitterObj* emitter)
{
    MutexLock lock(m_guard);
    if (emitter == nullptr || bank < 0 || bank >= m_bankCount)
    {
        return false;
    }
    auto& elements = m_banks[static_cast<std::size_t>(bank)].elements;
    for (auto it = elements.begin(); it != elements.end(); ++it)
    {
        if (it->emitter == emitter)
        {
            elements.erase(it);
            break;
        }
    }
    return true;
}

void PriorityBankManager::Update()
{
    MutexLock lock(m_guard);
    for (PriorityBank& bank : m_banks)
    {
        auto& elements = bank.elements;
        for (auto it = elements.begin(); it != elements.end();)
        {
            if (it->emitter != nullptr && it->emitter->StaysInBank())
            {
                ++it;
                continue;
            }
            it = elements.erase(it);
        }
    }
}

}  // namespace zell
