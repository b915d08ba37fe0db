-- Spins with the weapon out, striking its target; then rests for four seconds.

local skill = DeclaredSkill()

function skill.PreSkill()
  StartCooldown(4000)
  return true
end

function skill.Skill()
  if HasTarget() then
    SkillCombatRoll__(SkillIndex(), GetTarget())
  end
  return true
end
