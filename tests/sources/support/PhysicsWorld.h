#pragma once

#include "Core/PhysicalWorld/PhysicalWorld.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/GameObject.h"
#include "Game/ObjectsSub/Physical/PhysicalObject.h"
#include "Utils/memory/CustomAlloc.h"
#include "support/ObjectWorld.h"

#include <memory>
#include <string>
#include <vector>

/// A physical object that writes every contact event it receives into a shared log as
/// "<own name> <event> <other name> <facing>"; the physics reactions of real subclasses are not
/// what these tests look at.
class RecordingBody : public PhysicalObject
{
public:
    RecordingBody(PhysicalWorld* world, GameObject* owner, const CollisionRule& rule,
                  std::vector<std::string>& log)
        : PhysicalObject(world, owner, rule), m_log(log)
    {
    }
    void onCollisionBegins(PhysicalBaseObject* other, Point2D<float>&, bool facing) override
    {
        Write("begins", other, facing);
    }
    void onCollisionPersists(PhysicalBaseObject* other, Point2D<float>&, bool facing) override
    {
        Write("persists", other, facing);
    }
    void onCollisionEnds(PhysicalBaseObject* other, Point2D<float>&, bool facing) override
    {
        Write("ends", other, facing);
    }
    void onCollisionResults(PhysicalBaseObject* other, bool first) override
    {
        Write("results", other, first);
    }

private:
    void Write(const char* event, PhysicalBaseObject* other, bool flag)
    {
        m_log.push_back(GetOwner()->GetName() + " " + event + " " + other->GetOwner()->GetName() +
                        (flag ? " 1" : " 0"));
    }
    std::vector<std::string>& m_log;
};

/// A character whose AI events the test reads.
class EventCharacter : public Character
{
public:
    void RaiseEvent(int id, void* data) override
    {
        m_events.push_back({id, static_cast<GameObject*>(data)});
    }
    struct Event
    {
        int id;
        GameObject* other;
    };
    std::vector<Event> m_events;
};

/// An object world with a loaded physics world, installed in the application.
class PhysicsWorld : public ObjectWorld
{
protected:
    PhysicsWorld()
    {
        Application& app = Singleton<Application>::s_inst;
        m_savedWorld = app.m_physicalWorld;
        app.m_physicalWorld = &m_world;
        m_world.load(-2000, -2000, 2000, 2000);
    }
    ~PhysicsWorld() override
    {
        m_manager.Flush();
        m_world.clear();
        Singleton<Application>::s_inst.m_physicalWorld = m_savedWorld;
    }

    /// A game object at (x, y) whose footprint is w by h world units; not owned.
    template <class T = GameObject>
    T* Place(const char* name, float x, float y, float w, float h)
    {
        T* object = nullptr;
        if constexpr (std::is_same_v<T, GameObject>)
        {
            object = Make<GameObject>("Decor", name);
        }
        else
        {
            object = new (MEMORY_HINT_DEFAULT) T();
            m_manager.Add(std::unique_ptr<ObjectBase>(object), name, "Test", -1, false);
            object->setUpdating(true);
        }
        object->SetRelativeAABB(ferrix::core::aabbox3d<float>(-w / 2, -h / 2, 0, w / 2, h / 2, 100),
                                false);
        object->SetPosition({x, y, 0}, true);
        return object;
    }
    /// Gives owner a recording body of rule (pinned when the rule says so); not owned.
    RecordingBody* Attach(GameObject* owner, const CollisionRule& rule)
    {
        auto body = std::make_unique<RecordingBody>(&m_world, owner, rule, m_log);
        RecordingBody* raw = body.get();
        owner->SetPhysicalObject(std::move(body), rule.pinned);
        return raw;
    }
    /// Steps the world n times by ms milliseconds each.
    void Steps(int n, std::uint32_t ms = 16)
    {
        for (int i = 0; i < n; ++i)
        {
            m_world.update(ms);
        }
    }

    PhysicalWorld m_world;
    std::vector<std::string> m_log;

private:
    PhysicalWorld* m_savedWorld = nullptr;
};
