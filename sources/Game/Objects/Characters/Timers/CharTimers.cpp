#include "Game/Objects/Characters/Timers/CharTimers.h"

#include "Core/Application/Application.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Scripts/ScriptManager.h"
#include "Utils/Assert.h"
#include "Utils/Singleton.h"

void CharTimers::SetCharacter(Character* owner)
{
    ASSERT(owner != nullptr && "c");
    m_owner = owner;
}

std::size_t CharTimers::_findTimerSlot() const
{
    for (std::size_t index = 0; index < m_slots.size(); ++index)
    {
        if (!m_slots[index].active)
        {
            return index;
        }
    }
    return m_slots.size();
}

std::uint32_t CharTimers::TMR_Start(std::uint32_t durationMs, std::int32_t repeat,
                                    std::int32_t event, void* ref)
{
    const std::size_t index = _findTimerSlot();
    if (index == m_slots.size())
    {
        if (m_slots.size() >= INVALID_TIMER)
        {
            return INVALID_TIMER;
        }
        m_slots.emplace_back();
        m_slots.back().id = static_cast<std::uint32_t>(index);
    }
    _Timer& slot = m_slots[index];
    slot.active = true;
    slot.paused = false;
    slot.repeat = repeat;
    slot.duration = durationMs;
    slot.event = event;
    slot.ref = ref;
    slot.elapsed = 0;
    return slot.id;
}

void CharTimers::TMR_Stop(std::uint32_t id)
{
    if (id < m_slots.size())
    {
        m_slots[id].active = false;
    }
}

void CharTimers::TMR_StopAll()
{
    for (_Timer& slot : m_slots)
    {
        slot.active = false;
    }
}

void CharTimers::TMR_Pause(std::uint32_t id)
{
    if (id < m_slots.size())
    {
        m_slots[id].paused = true;
    }
}

void CharTimers::TMR_Resume(std::uint32_t id)
{
    if (id < m_slots.size())
    {
        m_slots[id].paused = false;
    }
}

bool CharTimers::TMR_TimeLeft(std::uint32_t id, std::uint32_t& elapsedMs,
                              std::uint32_t& durationMs) const
{
    if (id >= m_slots.size() || !m_slots[id].active)
    {
        return false;
    }
    elapsedMs = m_slots[id].elapsed;
    durationMs = m_slots[id].duration;
    return true;
}

void CharTimers::Update()
{
    if (ScriptManager::s_inst.IsCutSceneMode())
    {
        return;
    }
    const std::uint32_t dt = Singleton<Application>::s_inst.GetDt();
    // Receivers may start timers: the count read here covers the slots that existed before.
    const std::size_t count = m_slots.size();
    for (std::size_t index = 0; index < count; ++index)
    {
        if (!m_slots[index].active || m_slots[index].paused)
        {
            continue;
        }
        m_slots[index].elapsed += dt;
        FireDue(index);
    }
}

void CharTimers::FireDue(std::size_t index)
{
    while (index < m_slots.size() && m_slots[index].active)
    {
        _Timer& slot = m_slots[index];
        if (slot.duration == 0 || slot.elapsed < slot.duration)
        {
            return;
        }
        if (slot.repeat != 0)
        {
            slot.elapsed -= slot.duration;
        }
        else
        {
            slot.active = false;
        }
        if (slot.repeat > 0)
        {
            --slot.repeat;
        }
        const std::int32_t event = slot.event == -1 ? DEFAULT_EVENT : slot.event;
        if (m_owner != nullptr)
        {
            m_owner->RaiseEvent(event, static_cast<Timer*>(&slot));
        }
    }
}
