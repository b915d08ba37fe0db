-- The fire fairy's spell: a ball of fire; eight seconds to recharge.

local skill = DeclaredSkill()

local FIREBALL = 1 -- row of the projectile table

function skill.PreSkill()
  StartCooldown(8000)
  return true
end

function skill.Skill()
  SpawnSkillProjectile__(SkillIndex(), FIREBALL, true)
  return true
end
