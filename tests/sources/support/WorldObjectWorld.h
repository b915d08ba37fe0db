#pragma once

#include "Core/Application/Application.h"
#include "Game/Quests/QuestEvents.h"
#include "GameTestPaths.h"
#include "support/RecordingDevice.h"
#include "support/SampleBundle.h"
#include "support/ScriptedClips.h"
#include "support/ZoneWorld.h"

#include "ferrix/collada/ISceneNodeAnimator.h"
#include "ferrix/io/IFileSystem.h"
#include "ferrix/scene/ITimelineController.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

/// A physics world with the sample bundle's design data, for the world objects that take their
/// rows from it: objects are built with their properties and, when the test names clips, a
/// model with those clips; after UseModels they load the models their rows name from the
/// bundle instead. The interaction quest events raised on the level are recorded.
class WorldObjectWorld : public ZoneWorld
{
protected:
    WorldObjectWorld()
    {
        for (const int id : {QuestEvent::QE_DESTROY_GAME_OBJECT, QuestEvent::QE_OPEN_GAME_OBJECT})
        {
            m_level.Attach(id, &m_quests, 0);
        }
    }
    ~WorldObjectWorld() override
    {
        if (m_device)
        {
            // The models hang in the device's scene: they go first.
            m_manager.Flush();
            Singleton<Application>::s_inst.m_device = nullptr;
            m_device = nullptr;
        }
        for (const int id : {QuestEvent::QE_DESTROY_GAME_OBJECT, QuestEvent::QE_OPEN_GAME_OBJECT})
        {
            m_level.Detach(id, &m_quests);
        }
    }

    /// A factory object 100 units wide at (x, 0) with the given properties, a model with clips
    /// (none: no model), through InitPost and InitFinal; not owned. m_clips is its controller.
    template <class T>
    T* Build(const char* gameType, const char* name,
             std::initializer_list<std::pair<const char*, const char*>> properties,
             std::vector<std::string> clips = {}, float x = 0.0f)
    {
        T* object = Make<T>(gameType, name);
        for (const auto& [property, value] : properties)
        {
            object->SetProperty(property, value);
        }
        object->SetRelativeAABB(ferrix::core::aabbox3d<float>(-50, -50, 0, 50, 50, 100), false);
        object->SetPosition({x, 0, 0}, true);
        m_clips = clips.empty() ? nullptr : GiveClips(object, std::move(clips));
        object->InitPost();
        object->InitFinal();
        return object;
    }
    /// From here on objects load their models from the sample bundle, through a device with a
    /// null video driver as the game's loading does.
    void UseModels()
    {
        m_device = ferrix::adopt(new RecordingDevice());
        ASSERT_TRUE(
            m_device->getFileSystem()->addFolderFileArchive(SAMPLE_BUNDLE_DIR, true, false));
        Singleton<Application>::s_inst.m_device = m_device;
    }
    /// Runs the loaded models' animations for ms milliseconds, in 50 ms frames.
    void Animate(unsigned ms)
    {
        ferrix::scene::ISceneNode* root = m_device->getSceneManager()->getRootSceneNode();
        for (const unsigned end = m_clockMs + ms; m_clockMs < end;)
        {
            m_clockMs += 50;
            root->onAnimate(m_clockMs);
        }
    }
    /// The clip the object's model plays ("name", or "name loop"), "" without one.
    static std::string Playing(const GameObject* object)
    {
        const VisualObject* visual = object->GetVisualObject();
        if (visual == nullptr || !visual->GetSceneNode() ||
            visual->GetSceneNode()->getAnimators().empty())
        {
            return "";
        }
        const auto* animator = dynamic_cast<const ferrix::collada::ISceneNodeAnimator*>(
            visual->GetSceneNode()->getAnimators().front().get());
        const ferrix::scene::ITimelineController* timeline =
            animator != nullptr ? animator->getTimelineCtrl() : nullptr;
        if (timeline == nullptr)
        {
            return "";
        }
        return std::string(timeline->getClipName(timeline->getCurrentClipIndex())) +
               (timeline->getLoop() ? " loop" : "");
    }
    /// The ids of the quest events raised so far, with whether each had an actor.
    std::vector<std::pair<int, bool>> Quests() const
    {
        std::vector<std::pair<int, bool>> ids;
        for (const QE_InteractWith& event : m_quests.m_events)
        {
            ids.emplace_back(event.getEventID(), event.m_actor != nullptr);
        }
        return ids;
    }

    const SampleArrays m_arrays;
    EventLog<QE_InteractWith> m_quests;
    ScriptedClips* m_clips = nullptr;
    boost::intrusive_ptr<RecordingDevice> m_device;
    unsigned m_clockMs = 0;
};
