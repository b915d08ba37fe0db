-- The lightning fairy's spell: strikes the target; eight seconds to recharge.

local skill = DeclaredSkill()

function skill.PreSkill()
  StartCooldown(8000)
  return true
end

function skill.Skill()
  if HasTarget() then
    SpellCombatRoll(GetTarget())
  end
  return true
end
