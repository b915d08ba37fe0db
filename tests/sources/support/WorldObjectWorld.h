#pragma once

#include "Game/Quests/QuestEvents.h"
#include "support/BundleModels.h"
#include "support/SampleBundle.h"
#include "support/ZoneWorld.h"

#include <initializer_list>
#include <utility>
#include <vector>

/// A physics world with the sample bundle's design data, for the world objects that take their
/// rows from it: objects are built with their properties; after UseModels they load the models
/// their rows name from the bundle. The interaction quest events raised on the level are
/// recorded.
class WorldObjectWorld : public ZoneWorld, protected BundleModels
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
        ReleaseModels();
        for (const int id : {QuestEvent::QE_DESTROY_GAME_OBJECT, QuestEvent::QE_OPEN_GAME_OBJECT})
        {
            m_level.Detach(id, &m_quests);
        }
    }

    /// A factory object 100 units wide at (x, 0) with the given properties, through InitPost
    /// and InitFinal; not owned. After UseModels it has the model its row names.
    template <class T>
    T* Build(const char* gameType, const char* name,
             std::initializer_list<std::pair<const char*, const char*>> properties, float x = 0.0f)
    {
        T* object = Make<T>(gameType, name);
        for (const auto& [property, value] : properties)
        {
            object->SetProperty(property, value);
        }
        object->SetRelativeAABB(ferrix::core::aabbox3d<float>(-50, -50, 0, 50, 50, 100), false);
        object->SetPosition({x, 0, 0}, true);
        object->InitPost();
        object->InitFinal();
        return object;
    }
    /// The ids of the quest events raised so far, with whether each had an actor.
    std::vector<std::pair<int, bool>> Quests() const
    {
        std::vector<std::pair<int, bool>> ids;
        for (const QE_InteractWith& event : m_quests.m_events)
        {
            ids.emplace_back(event.getEventID(), event.m_object != nullptr);
        }
        return ids;
    }

    EventLog<QE_InteractWith> m_quests;
};
