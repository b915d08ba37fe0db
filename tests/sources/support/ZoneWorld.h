#pragma once

#include "Core/EventManager/IEventReceiver.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/ObjectsSub/Physical/PhysicalObject.h"
#include "Utils/memory/CustomAlloc.h"
#include "support/CharacterRows.h"
#include "support/PhysicsWorld.h"
#include "support/SampleBundle.h"

#include <vector>

/// Records every event raised on the manager it is attached to (the events live only during the
/// call, so the receiver keeps what the test needs: the event and a copy made by the test's
/// callback).
template <class EventType>
class EventLog : public IEventReceiver
{
public:
    bool onEvent(const IEvent* event, const EventManager*) override
    {
        m_events.push_back(*static_cast<const EventType*>(event));
        return false;
    }
    std::vector<EventType> m_events;
};

/// A physics world with helpers for zones: characters that walk (unpinned, so their bodies meet
/// the static zone sensors), objects of the game's factory at a place, and stepping.
class ZoneWorld : public PhysicsWorld
{
protected:
    /// A player's character or a monster with its body, 60 units wide, at (x, y); not owned.
    Character* Walker(const char* name, float x, float y, bool player)
    {
        auto* character = Place<Character>(name, x, y, 60, 60);
        SetAIRow(*character, player ? SampleAI::PLAYER : SampleAI::MELEE);
        character->InitPhysicalObject();
        character->GetPhysicalObject()->unpin();
        character->LoadScriptProcess();
        return character;
    }
    /// Moves object to (x, y) and lets the world see it.
    void Move(GameObject* object, float x, float y)
    {
        object->SetPosition({x, y, 0}, true);
        Steps(1);
    }
    /// A factory object with its defaults and the given properties, initialised; not owned.
    template <class T>
    T* Init(const char* gameType, const char* name,
            std::initializer_list<std::pair<const char*, const char*>> properties = {})
    {
        T* object = Make<T>(gameType, name);
        for (const auto& [property, value] : properties)
        {
            object->SetProperty(property, value);
        }
        object->InitPost();
        return object;
    }
    /// Makes the local player's character c (null for none).
    void SetLocal(Character* c) { m_players.GetLocalPlayer(0, false).m_character = c; }

    /// The sample bundle's design data, which gives characters their kinds.
    const SampleArrays m_arrays;
};
