#include "Game/Helpers/AnimController.h"

#include <cstring>
#include <utility>

void AnimController::AddClip(const char* name, std::int32_t durationMs,
                             std::vector<std::pair<std::int32_t, std::string>> events)
{
    m_clips.push_back({name, durationMs, std::move(events)});
}

bool AnimController::PlayClip(const char* name, bool loop)
{
    for (std::size_t i = 0; i < m_clips.size(); ++i)
    {
        if (name != nullptr && m_clips[i].name == name)
        {
            return PlayClip(static_cast<int>(i), loop);
        }
    }
    return false;
}

bool AnimController::PlayClip(int index, bool loop)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_clips.size())
    {
        return false;
    }
    m_current = index;
    m_timeMs = 0;
    m_loop = loop;
    return true;
}

std::int32_t AnimController::GetClipDuration(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_clips.size()
               ? m_clips[static_cast<std::size_t>(index)].durationMs
               : 0;
}

const char* AnimController::GetCurrentClip() const
{
    return m_current >= 0 ? m_clips[static_cast<std::size_t>(m_current)].name.c_str() : "";
}

void AnimController::SetCallbacks(ClipEndCallback onEnd, EventCallback onEvent, void* data)
{
    m_onEnd = onEnd;
    m_onEvent = onEvent;
    m_data = data;
}

void AnimController::Update(std::uint32_t frameMs)
{
    if (m_current < 0)
    {
        return;
    }
    const int playing = m_current;
    const Clip& clip = m_clips[static_cast<std::size_t>(playing)];
    const std::int32_t before = m_timeMs;
    m_timeMs += static_cast<std::int32_t>(frameMs);
    for (const auto& [at, event] : clip.events)
    {
        if (at >= before && at < m_timeMs && m_onEvent != nullptr)
        {
            m_onEvent(m_data, event.c_str());
        }
    }
    if (m_timeMs < clip.durationMs)
    {
        return;
    }
    if (m_loop)
    {
        m_timeMs = clip.durationMs > 0 ? m_timeMs % clip.durationMs : 0;
        return;
    }
    m_current = -1;
    if (m_onEnd != nullptr)
    {
        // The callback may start the next clip.
        m_onEnd(m_data);
    }
}
