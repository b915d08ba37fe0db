#include "Utils/TimerUtil.h"

#include "Core/Application/Application.h"

#include <algorithm>
#include <limits>

void TimerUtil::Start(std::uint32_t ms)
{
    constexpr auto maxMs = static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max());
    m_remainingMs = static_cast<std::int32_t>(std::min(ms, maxMs));
    m_stopped = false;
}

void TimerUtil::Update()
{
    Update(Singleton<Application>::s_inst.GetDt());
}

void TimerUtil::Update(std::uint32_t frameTimeMs)
{
    if (m_stopped)
    {
        return;
    }
    const auto remaining = static_cast<std::int64_t>(m_remainingMs) - frameTimeMs;
    m_remainingMs = static_cast<std::int32_t>(std::max<std::int64_t>(0, remaining));
}
