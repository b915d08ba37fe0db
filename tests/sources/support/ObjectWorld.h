#pragma once

#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectBase.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Game/Level/Level.h"
#include "Game/ObjectsSub/CharAI.h"
#include "Game/Quests/ConditionList.h"
#include "Game/States/GSLevel.h"
#include "Utils/Random.h"
#include "support/HostingPlayers.h"
#include "support/NavigationScene.h"

#include <gtest/gtest.h>

/// A condition list whose outcome the test sets (quest states are not part of these tests).
class FixedConditions : public ConditionList
{
public:
    explicit FixedConditions(const bool& result) : m_result(result) {}
    bool Eval() const override { return m_result; }

private:
    const bool& m_result;
};

/// A running level with its object manager and one local player, installed in the application
/// for the length of a test; every object and property table is gone afterwards.
class ObjectWorld : public ::testing::Test
{
protected:
    ObjectWorld()
    {
        Application& app = Singleton<Application>::s_inst;
        m_savedManager = app.m_objectManager;
        m_savedPlayers = app.m_playerManager;
        app.m_objectManager = &m_manager;
        app.m_playerManager = &m_players;
        GSLevel::s_level = &m_level;
        m_level.m_loadStep = Level::LOAD_STEP_DONE;
        Random::s_seed = 0;
        CharAI::SetUpdateTimer(-1);
        CharAI::StepResetAvailableStep();
        // The objects stand on one wide flat floor at height 0.
        (void)m_openFloor.Room("open",
                               {{"open_floor", {{-100000, -100000, 100000, 100000, 0, 50000}}}});
        Singleton<PFWorld>::s_inst.PostLoad();
    }
    ~ObjectWorld() override
    {
        m_manager.Flush();
        Application& app = Singleton<Application>::s_inst;
        app.m_objectManager = m_savedManager;
        app.m_playerManager = m_savedPlayers;
        GSLevel::s_level = nullptr;
        PropertyMap::DestroyPropertyMaps();
    }

    /// A new run-time object of a factory type with its declared defaults, updating from the
    /// next update on (its InitPost not run); not owned.
    template <class T = ObjectBase>
    T* Make(const char* gameType, const char* name)
    {
        ObjectBase* object = m_manager.Spawn(gameType, name, true, false).GetObject();
        if (object != nullptr)
        {
            object->setUpdating(true);
        }
        return static_cast<T*>(object);
    }
    /// Runs the staged initialisation to its end.
    void InitLevel()
    {
        while (!m_manager.InitPost())
        {
        }
    }
    /// Runs n level updates.
    void Updates(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            CharAI::StepResetAvailableStep();
            m_manager.Update(1.0f);
        }
    }

    testing_support::NavigationScene m_openFloor;
    ObjectManager m_manager;
    HostingPlayers m_players;
    Level m_level;

private:
    ObjectManager* m_savedManager = nullptr;
    PlayerManager* m_savedPlayers = nullptr;
};
