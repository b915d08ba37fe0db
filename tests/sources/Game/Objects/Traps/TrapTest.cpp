// Traps of the sample bundle's rows hurting characters that the physics world puts inside them:
// once per springing, vetoed by the trap's script, on a timer, or through a projectile.
#include "Data/PyData/PyDataTables.h"
#include "Game/Objects/Traps/ProjectileTrap.h"
#include "Game/Scripts/LuaScript.h"
#include "Utils/StreamBuffer.h"
#include "support/BundleModels.h"
#include "support/BundleScripts.h"
#include "support/ProjectileWorld.h"
#include "support/RecordingAIScript.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

/// The count in a trap's name: prefix then four digits; -1 for any other name.
int NameCount(const std::string& name, const std::string& prefix)
{
    if (name.size() != prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0)
    {
        return -1;
    }
    int count = 0;
    for (std::size_t i = prefix.size(); i < name.size(); ++i)
    {
        if (name[i] < '0' || name[i] > '9')
        {
            return -1;
        }
        count = count * 10 + (name[i] - '0');
    }
    return count;
}

class TrapTest : public ProjectileWorld, protected BundleModels
{
protected:
    /// A trap of the factory type and row at (x, 0), 200 units wide, initialised; after
    /// UseModels it has the model its row names.
    template <class T>
    T* AddTrap(const char* gameType, const char* name, const char* row, float x)
    {
        T* trap = Make<T>(gameType, name);
        trap->SetProperty("data", row);
        trap->SetProperty("position", (std::to_string(x) + ",0,0").c_str());
        trap->SetProperty("dimensions", "200,200,200");
        trap->InitPost();
        return trap;
    }
    static std::size_t Hits(const Character* c)
    {
        return RecordingAIScript::ResultsTaken(c).size();
    }

    const BundleScripts m_scripts;
    const ScopedRecordingScripts m_aiScripts;
};

TEST_F(TrapTest, ACharacterInsideIsHitOncePerSpringing)
{
    auto* trap = AddTrap<TriggerTrap>("TriggerTrap", "spikes", "Spike_Trap", 0);
    ASSERT_NE(trap->GetDataId(), -1);
    // Without a visual the trap is never counted as sprung: one hit on stepping in.
    Character* hero = Walker("hero", 1000, 0, true);
    Move(hero, 0, 0);
    Frames(10);
    ASSERT_EQ(Hits(hero), 1u);
    const RecordingAIScript::Entry hit = RecordingAIScript::ResultsTaken(hero)[0];
    // The spikes' damager row: 6 to 12 points, no element; a hurt chance of 40 beats the
    // hero's resistance of 0.
    EXPECT_GE(hit.result.damage, 6 * 256);
    EXPECT_LE(hit.result.damage, 12 * 256);
    EXPECT_EQ(hit.result.element, -1);
    EXPECT_TRUE(hit.result.Has(Character::RESULT_HURT));
    EXPECT_EQ(hit.first, trap);
}

TEST_F(TrapTest, ASprungTrapHitsAgainAfterItsClipEnds)
{
    // Spike_Trap's model is the bundle's spike trap: "spawn", "idle", "activate", "remove".
    UseModels();
    auto* trap = AddTrap<TriggerTrap>("TriggerTrap", "blade", "Spike_Trap", 0);
    ASSERT_NE(trap->GetVisualObject(), nullptr);
    EXPECT_EQ(Playing(trap), "spawn");
    Animate(1100);
    EXPECT_EQ(Playing(trap), "idle loop");
    Character* hero = Walker("hero", 1000, 0, true);
    Move(hero, 0, 0);
    Frames(1);
    EXPECT_TRUE(trap->IsActivated());
    EXPECT_EQ(Playing(trap), "activate");
    EXPECT_EQ(Hits(hero), 1u);
    // Hit in the update it stepped in, not again while the clip plays, then right after it ends.
    Frames(100);
    EXPECT_EQ(Hits(hero), 1u);
    Animate(1100);
    EXPECT_FALSE(trap->IsActivated());
    EXPECT_EQ(Playing(trap), "idle loop");
    Frames(1);
    EXPECT_EQ(Hits(hero), 2u);
    EXPECT_EQ(Playing(trap), "activate");

    // Removed, it plays its "remove" clip and goes at the clip's end.
    trap->Remove();
    EXPECT_EQ(Playing(trap), "remove");
    EXPECT_TRUE(trap->IsVisible());
    Animate(1100);
    EXPECT_FALSE(trap->IsVisible());
}

TEST_F(TrapTest, TheScriptVetoesVictims)
{
    // Fire_Vent's row names the sample script "fire_trap", which refuses ghosts and does the
    // burning itself, and the bundle's fire trap ("idle", "activate" with its "flare" event);
    // the timer trap hits only while sprung.
    UseModels();
    auto* vent = AddTrap<TimerTrap>("TimerTrap", "vent", "Fire_Vent", 0);
    ASSERT_NE(vent->GetVisualObject(), nullptr);
    ASSERT_EQ(vent->GetDelay(), 3000);
    LuaScript* script = vent->GetExternalScript();
    ASSERT_NE(script, nullptr);
    Character* hero = Walker("hero", -50, 0, true);
    Walker("ghost", 50, 0, false);
    Frames(1);
    // Nothing before the delay; the characters inside are hit once the vent springs at 3000 ms.
    Frames(3000 / FRAME_MS - 2);
    EXPECT_EQ(script->GetInt("burns"), 0);
    Frames(3);
    EXPECT_TRUE(vent->IsActivated());
    EXPECT_EQ(Playing(vent), "activate");
    EXPECT_EQ(script->GetInt("burned:hero"), 1);
    EXPECT_EQ(script->GetInt("burned:ghost"), 0) << "the script refused the ghost";
    EXPECT_EQ(Hits(hero), 1u) << "a trap with a script leaves the damage to it, which it deals";
    // A character entering while the clip plays is hit; one entering after it ends is not.
    Character* late = Walker("late", 1000, 0, true);
    Character* later = Walker("later", 1200, 0, true);
    Move(late, 0, 50);
    Frames(2);
    EXPECT_EQ(script->GetInt("burned:late"), 1);
    Animate(1100);
    EXPECT_EQ(script->GetInt("event:flare"), 1);
    EXPECT_FALSE(vent->IsActivated());
    Move(later, 0, -50);
    Frames(2);
    EXPECT_EQ(script->GetInt("burns"), 2);
}

TEST_F(TrapTest, CreatedTrapsAreNamedByKindAndTakeTheirDamager)
{
    Character* summoner = Walker("summoner", 500, 500, false);
    const int spikes = Arrays::GetMemberIDByString<Arrays::TriggerTraps>("Spike_Trap");
    const int vent = Arrays::GetMemberIDByString<Arrays::TimerTraps>("Fire_Vent");
    const int fire = Arrays::GetMemberIDByString<Arrays::GameObjectDamager>("Fire");
    EXPECT_EQ(TriggerTrap::Create(nullptr, spikes, -1), nullptr);
    GameObject* first = TriggerTrap::Create(summoner, spikes, -1);
    GameObject* timed = TimerTrap::Create(summoner, vent, -1);
    GameObject* second = TriggerTrap::Create(summoner, spikes, fire);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(timed, nullptr);
    ASSERT_NE(second, nullptr);
    // Each kind counts its traps over the program's run, which earlier cases may have begun.
    const int firstCount = NameCount(first->GetName(), "TriggerTrap_");
    EXPECT_GE(firstCount, 1) << first->GetName();
    EXPECT_EQ(NameCount(second->GetName(), "TriggerTrap_"), firstCount + 1) << second->GetName();
    EXPECT_GE(NameCount(timed->GetName(), "TimerTrap_"), 1) << timed->GetName();
    auto* overridden = static_cast<TriggerTrap*>(second);
    EXPECT_EQ(overridden->GetOwner(), summoner);
    EXPECT_EQ(overridden->GetPosition(), summoner->GetPosition());
    EXPECT_EQ(overridden->GetDamagerId(), fire);
    EXPECT_EQ(overridden->GetHurtChance(), 40) << "the hurt chance stays the row's";
    // Without a "remove" clip, Remove deletes the trap at once.
    overridden->Remove();
    EXPECT_FALSE(overridden->IsVisible());
}

TEST_F(TrapTest, AProjectileTrapFiresWhileOnAndHurtsWhatItsArrowsHit)
{
    auto* slit = AddTrap<ProjectileTrap>("ProjectileTrap", "slit", "Arrow_Trap", 0);
    ASSERT_TRUE(slit->IsActive());
    slit->SetRotation({0, 0, 1.5707964f});
    Character* hero = Walker("hero", 800, 0, true);
    Frames(2000 / FRAME_MS + 1);
    ProjectileManager& pool = Singleton<ProjectileManager>::s_inst;
    EXPECT_EQ(pool.GetPoolSize(false), 1u) << "one arrow after the 2000 ms delay";
    Frames(40);
    ASSERT_EQ(Hits(hero), 1u);
    EXPECT_EQ(RecordingAIScript::ResultsTaken(hero)[0].first, slit);
    // Switched off, it stops firing and resumes at its old countdown.
    slit->SetActive(false);
    const int countdown = slit->GetCountdown();
    Frames(300);
    EXPECT_EQ(slit->GetCountdown(), countdown);
    EXPECT_EQ(Hits(hero), 1u);
    slit->SetActive(true);
    Frames(countdown / FRAME_MS + 40);
    EXPECT_EQ(Hits(hero), 2u);
}

}  // namespace

TEST_F(TrapTest, ScriptsReadTheOwnerAndDamagerAndRemoveTheTrap)
{
    Character* summoner = Walker("summoner", 500, 500, false);
    const int fire = Arrays::GetMemberIDByString<Arrays::GameObjectDamager>("Fire");
    auto* trap = static_cast<TriggerTrap*>(TriggerTrap::Create(
        summoner, Arrays::GetMemberIDByString<Arrays::TriggerTraps>("Spike_Trap"), fire));
    ASSERT_NE(trap, nullptr);
    LuaScript script(false);
    trap->createBindings(script.GetBinder());
    const std::string chunk =
        "function Probe()\n"
        "  local o = GetOwner() return o and o:GetName() or 'none', GetDamager()\n"
        "end\n"
        "function Drop() Remove() end";
    StreamBuffer buffer;
    (void)buffer.write(chunk.data(), static_cast<std::uint32_t>(chunk.size()));
    ASSERT_EQ(script.GetInstance().loadFile(buffer).m_code, 0);
    const auto probe = [&]
    {
        sfc::script::lua::ReturnValues results;
        script.Call("Probe", results);
        return std::string(results.at(0)->getString()) + " " + results.at(1)->getString();
    };
    EXPECT_EQ(probe(), "summoner " + std::to_string(fire));

    // The owner removed: the trap's holder answers nothing, in C++ and in the script.
    m_manager.Remove(ObjectHandle(summoner));
    EXPECT_EQ(trap->GetOwner(), nullptr);
    EXPECT_EQ(probe(), "none " + std::to_string(fire));

    script.Call("Drop");
    EXPECT_FALSE(trap->IsVisible()) << "without a \"remove\" clip the trap goes at once";
    EXPECT_TRUE(trap->IsMarkedForDeletion());
}
