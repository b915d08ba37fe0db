-- The earth fairy's spell: stuns the target; twelve seconds to recharge.

local skill = DeclaredSkill()

function skill.PreSkill()
  StartCooldown(12000)
  return true
end

function skill.Skill()
  if HasTarget() then
    SpellCombatRoll(GetTarget())
  end
  return true
end
