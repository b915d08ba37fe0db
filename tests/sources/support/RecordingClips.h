#pragma once

#include "Game/Helpers/VisualObject.h"
#include "Game/Objects/Characters/Animator/CharClipController.h"
#include "Game/Objects/Characters/Character.h"

#include "ferrix/collada/IEventsManager.h"
#include "ferrix/scene/ISceneNode.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

/// A clip controller that writes what the animator asks of it into a log ("play walk", "stop",
/// "purge") and keeps the speed, blend and set users it was given; the test ends the clip or
/// fires a named clip event as the character's visual would.
class RecordingClips : public CharClipController
{
public:
    /// Gives character a visual object without a scene node and this controller (owned by the
    /// character's animator); the controller, not owned.
    static RecordingClips* Attach(Character& character)
    {
        character.SetVisualObject(std::make_unique<VisualObject>(
            &character, boost::intrusive_ptr<ferrix::scene::ISceneNode>()));
        auto clips = std::make_unique<RecordingClips>();
        RecordingClips* recording = clips.get();
        character.ANIM_SetClipController(std::move(clips));
        return recording;
    }

    void SetNextClip(bool moveObject, std::int32_t blendMs) override
    {
        m_moveObject = moveObject;
        m_blendMs = blendMs;
    }
    void PlayClip(std::int32_t clip, bool loop, int, unsigned layer) override
    {
        (void)loop;
        (void)layer;
        m_log.push_back("play " + ClipName(clip));
    }
    void StopClip(bool, unsigned) override { m_log.push_back("stop"); }
    void SetScale(float speed, unsigned) override { m_speed = speed; }
    void SetCallbacks(EndCallback onEnd, void* endContext, EventCallback onEvent,
                      void* eventContext) override
    {
        m_onEnd = onEnd;
        m_endContext = endContext;
        m_onEvent = onEvent;
        m_eventContext = eventContext;
    }
    void AddAnimSetUsers(int delta) override { m_users += delta; }
    void PurgeAnimSet() override { m_log.push_back("purge"); }

    /// The playing clip reaches its end; nothing before the animator installed its callbacks.
    void EndClip() const
    {
        if (m_onEnd != nullptr)
        {
            m_onEnd(nullptr, m_endContext);
        }
    }
    /// The playing clip fires its event name; nothing before the callbacks are installed.
    void Fire(const char* name) const
    {
        const ferrix::collada::STriggeredEvent event{0, name};
        if (m_onEvent != nullptr)
        {
            m_onEvent(event, m_eventContext);
        }
    }
    /// The clips played since the last call, oldest first.
    std::vector<std::string> TakeLog() { return std::exchange(m_log, {}); }

    std::vector<std::string> m_log;
    bool m_moveObject = false;
    std::int32_t m_blendMs = -1;
    float m_speed = 0.0f;
    int m_users = 0;

private:
    EndCallback m_onEnd = nullptr;
    void* m_endContext = nullptr;
    EventCallback m_onEvent = nullptr;
    void* m_eventContext = nullptr;
};
