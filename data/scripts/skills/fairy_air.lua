-- The air fairy's spell: knocks the target back; twelve seconds to recharge.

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
