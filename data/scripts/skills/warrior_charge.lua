-- Runs at the target and strikes it; six seconds to recover.

local skill = DeclaredSkill()

function skill.PreSkill()
  StartCooldown(6000)
  if HasTarget() then
    MoveTo(GetTarget())
  end
  return true
end

function skill.Skill()
  if HasTarget() then
    SkillCombatRoll__(SkillIndex(), GetTarget())
  end
  return true
end
