// The game's profiling scopes reach the engine debugger: each subsystem a level frame runs opens
// its own scope, nested inside the level's, and closes it again.
#include "Utils/ProfilingContext.h"

#include "Game/Scripts/ScriptManager.h"
#include "support/PhysicsWorld.h"

#include "ferrix/debugger/CDebugger.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

using ferrix::debugger::CDebugger;
using ferrix::debugger::EEK_SCOPE;

class ProfilingContextTest : public PhysicsWorld
{
protected:
    ProfilingContextTest() { m_debugger.init(nullptr); }

    CDebugger m_debugger;
};

TEST_F(ProfilingContextTest, EachSubsystemOfALevelFrameOpensItsScope)
{
    struct Case
    {
        const char* what;
        std::function<void()> run;
        /// The scopes it opens: its own and those of the subsystems it runs.
        unsigned scopes;
    };
    const Case cases[] = {
        {"scripts", [] { (void)ScriptManager::s_inst.ExecuteAllScripts(); }, 1},
        {"physics step", [this] { m_world.update(16); }, 1},
        {"object update with its rooms", [this] { m_manager.Update(1.0f); }, 2},
        {"level frame: the level, scripts, physics, objects, rooms and effects",
         [this] { m_level.Update(); }, 6},
    };
    Place("crate", 0, 0, 60, 60);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const unsigned before = m_debugger.getEventCount(EEK_SCOPE);
        c.run();
        EXPECT_EQ(m_debugger.getEventCount(EEK_SCOPE) - before, c.scopes);
        EXPECT_EQ(m_debugger.getEventDepth(), 0u) << "every scope is closed again";
    }
}

}  // namespace
