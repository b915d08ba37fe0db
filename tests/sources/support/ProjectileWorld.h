#pragma once

#include "Game/Helpers/VisualFXManager.h"
#include "Game/Objects/Projectiles/Projectile.h"
#include "Game/Objects/Projectiles/ProjectileManager.h"
#include "support/SampleBundle.h"
#include "support/ZoneWorld.h"

#include <numbers>
#include <vector>

/// Rows of the sample bundle's projectile table.
namespace SampleProjectiles
{
constexpr int ARROW = 0;
constexpr int FIREBALL = 1;
constexpr int FROST_BEAM = 3;
/// No range and no model: a dart ends by its 400 ms lifetime.
constexpr int DART = 4;
}  // namespace SampleProjectiles

/// A physics world with the sample bundle's tables, 16 ms frames, and a projectile pool of the
/// test's own (so names and counts do not depend on other tests). Frames are the level's.
class ProjectileWorld : public ZoneWorld
{
protected:
    ProjectileWorld()
    {
        Singleton<Application>::s_inst.m_dt = FRAME_MS;
        Singleton<VisualFXManager>::s_inst.ClearPlayedSets();
    }
    ~ProjectileWorld() override
    {
        m_pool.Flush();
        Singleton<ProjectileManager>::s_inst.Flush();
        Singleton<Application>::s_inst.m_dt = 0;
    }
    /// A character of faction (a row of the AI faction table) at (x, y) facing +x, with a body w
    /// units wide; not owned.
    Character* Fighter(const char* name, float x, float y, int faction, float w = 60)
    {
        auto* character = Place<Character>(name, x, y, w, w);
        SetAIRow(*character, SampleAI::MELEE);
        SetFaction(*character, faction);
        character->SetRotation({0, 0, std::numbers::pi_v<float> / 2});
        character->InitPhysicalObject();
        character->LoadScriptProcess();
        character->SM_SetIdleState(false);
        return character;
    }
    /// n frames of the level: a world step, then one update of every object.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            CharAI::StepResetAvailableStep();
            m_level.UpdateRunning();
        }
    }
    /// The effect sets played so far.
    static std::vector<int> PlayedSets()
    {
        std::vector<int> sets;
        for (const auto& played : Singleton<VisualFXManager>::s_inst.GetPlayedSets())
        {
            sets.push_back(played.set);
        }
        return sets;
    }

    static constexpr std::uint32_t FRAME_MS = 16;
    ProjectileManager m_pool;
};
