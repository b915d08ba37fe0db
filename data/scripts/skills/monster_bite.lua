-- A monster's bite; five seconds before the next.

local skill = DeclaredSkill()

function skill.PreSkill()
  StartCooldown(5000)
  return true
end

function skill.Skill()
  if HasTarget() then
    SkillCombatRoll__(SkillIndex(), GetTarget())
  end
  return true
end
