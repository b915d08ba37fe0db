-- The water fairy's spell, held: heals while the button is held; ten seconds to recharge.

local skill = DeclaredSkill()

function skill.PreSkill()
  StartCooldown(10000)
  return true
end

function skill.Skill()
  RegenHP(256)
  return true
end
