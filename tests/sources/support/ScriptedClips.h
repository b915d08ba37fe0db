#pragma once

#include "Game/Helpers/VisualObject.h"
#include "Game/Objects/GameObject.h"
#include "Game/ObjectsSub/Animations/AnimController.h"

#include "ferrix/collada/IEventsManager.h"
#include "ferrix/scene/CEmptySceneNode.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

/// Stands in for the animation controller of a model whose clips the test names: it records
/// every clip started ("name" or "name loop", "#index" by index) and lets the test end the
/// current clip or fire an animation event through the callbacks the object installed.
class ScriptedClips : public AnimController
{
public:
    explicit ScriptedClips(std::vector<std::string> clips)
        : AnimController(nullptr), m_clips(std::move(clips))
    {
    }

    int GetNumClip(unsigned) const override { return static_cast<int>(m_clips.size()); }
    bool HasClip(const char* name, unsigned) const override { return Find(name) != -1; }
    bool PlayClip(unsigned index, bool loop, int, unsigned) override
    {
        if (index >= m_clips.size())
        {
            return false;
        }
        m_played.push_back("#" + std::to_string(index) + (loop ? " loop" : ""));
        return true;
    }
    bool PlayClip(const char* name, bool loop, int, unsigned) override
    {
        if (Find(name) == -1)
        {
            return false;
        }
        m_played.push_back(std::string(name) + (loop ? " loop" : ""));
        return true;
    }
    void SetCallbacks(EndCallback onEnd, void* endData, EventCallback onEvent,
                      void* eventData) override
    {
        m_onEnd = onEnd;
        m_endData = endData;
        m_onEvent = onEvent;
        m_eventData = eventData;
    }

    /// The current clip reaches its end.
    void End() const
    {
        if (m_onEnd != nullptr)
        {
            m_onEnd(nullptr, m_endData);
        }
    }
    /// The current clip raises event name.
    void Fire(const char* name) const
    {
        if (m_onEvent != nullptr)
        {
            m_onEvent(ferrix::collada::STriggeredEvent{0, name}, m_eventData);
        }
    }

    std::vector<std::string> m_played;

private:
    int Find(const char* name) const
    {
        const auto found = std::find(m_clips.begin(), m_clips.end(), name);
        return found != m_clips.end() ? static_cast<int>(found - m_clips.begin()) : -1;
    }

    std::vector<std::string> m_clips;
    EndCallback m_onEnd = nullptr;
    void* m_endData = nullptr;
    EventCallback m_onEvent = nullptr;
    void* m_eventData = nullptr;
};

/// Gives object a visual (an empty node) whose clips are clips; the controller, owned by the
/// visual.
inline ScriptedClips* GiveClips(GameObject* object, std::vector<std::string> clips)
{
    auto visual =
        std::make_unique<VisualObject>(object, boost::intrusive_ptr<ferrix::scene::ISceneNode>(
                                                   new ferrix::scene::CEmptySceneNode(-1), false));
    auto controller = std::make_unique<ScriptedClips>(std::move(clips));
    ScriptedClips* raw = controller.get();
    visual->SetAnimController(std::move(controller));
    object->SetVisualObject(std::move(visual));
    return raw;
}
