-- A stab in the back of the target; three seconds to recover.

local skill = DeclaredSkill()

function skill.PreSkill()
  StartCooldown(3000)
  return true
end

function skill.Skill()
  if HasTarget() then
    SkillCombatRoll__(SkillIndex(), GetTarget())
  end
  return true
end
