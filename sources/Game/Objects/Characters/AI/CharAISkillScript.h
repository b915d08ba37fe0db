#pragma once

#include "Utils/sfc/script/lua/Calls.h"

#include <cstdint>
#include <string>

class CharAIScript;
class Character;
class Projectile;

/// One skill or spell of a character whose behaviour is written in Lua: a handle that selects
/// its skill ("SetSkill") and calls the skill functions in the Lua state of the character's AI
/// script, launches the skill's projectiles and measures its cooldown on a character timer.
/// Owned by the character's AI, never past its AI script. Main thread only.
class CharAISkillScript
{
public:
    /// The index of a spell (skills use their index in the skill list).
    static constexpr std::int32_t SPELL = -1;
    static constexpr std::int32_t NO_TIMER = -1;

    /// owner and name (the Lua file, not null) are asserted.
    CharAISkillScript(Character* owner, const char* name, std::int32_t index);
    virtual ~CharAISkillScript() = default;
    CharAISkillScript(const CharAISkillScript&) = delete;
    CharAISkillScript& operator=(const CharAISkillScript&) = delete;

    /// "OnSkillCheck": its first (usable) and second (active) result; false without them,
    /// without a script and on error.
    bool OnSkillCheck_Usable();
    bool OnSkillCheck_Active();
    /// "OnPreSkill" and "OnSkill": no result counts as true; false without a script and on error.
    bool OnPreSkill();
    bool OnSkill();
    void OnPostSkill();
    void OnSkillUpdate();
    void OnSkillCleanUp();
    /// "OnSkillInfo" (info); out (when given) becomes 0, or the part of the timer its first
    /// result names still to run; untouched after an error.
    void GetInfo(unsigned long info, float* out);
    /// The part of the cooldown still to wait, 0 to 1; 0 without a running cooldown timer.
    float GetCooldown() const;

    /// Launches projectile row id from the owner through this handle (aimed or not, or turned by
    /// angle degrees); null for a row outside the table.
    Projectile* SpawnProjectile(unsigned long id, bool aim);
    Projectile* SpawnProjectile(unsigned long id, float angle);
    /// The projectile's contact callback: 1 ignores the contact ("OnDelayedSkillCheck" answered
    /// false), 0 strikes. Without a script 1.
    static int _ProjectileCheck(Projectile* projectile, void* handle);
    /// The strike callback: 1 flies on ("OnDelayedSkill" answered false), 0 ends. Without a
    /// script 1.
    static int _ProjectileHit(Projectile* projectile, void* handle);

    void SetCooldownTimer(std::int32_t id) { m_cooldownTimer = id; }
    std::int32_t GetCooldownTimer() const { return m_cooldownTimer; }
    std::int32_t GetIndex() const { return m_index; }
    const std::string& GetName() const { return m_name; }
    Character* GetCharacter() const { return m_character; }

private:
    /// The owner's AI script, with this skill selected; null without one or when "SetSkill"
    /// failed.
    CharAIScript* Select();
    /// Selects, then calls function; false without a script or on error.
    bool CallSkill(const char* function, const sfc::script::lua::Arguments& arguments,
                   sfc::script::lua::ReturnValues& results);
    bool CallSkill(const char* function, sfc::script::lua::ReturnValues& results);
    /// The contact and strike callbacks: function with the touched object and the projectile;
    /// 1 when it answered false, else 0; fallback without a live handle.
    static int AskProjectile(Projectile* projectile, void* handle, const char* function);
    /// The part of timer id still to run, or false when it does not run.
    bool TimerLeft(std::uint32_t id, float& left) const;

    Character* m_character;
    std::string m_name;
    sfc::script::lua::Arguments m_select;
    std::int32_t m_index;
    std::int32_t m_cooldownTimer = NO_TIMER;
};
