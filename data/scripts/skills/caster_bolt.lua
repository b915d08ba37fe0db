-- The caster's bolt of fire, cast as the spell begins; three seconds before the next.

local skill = DeclaredSkill()

local FIREBALL = 1 -- row of the projectile table

function skill.PreSkill()
  StartCooldown(3000)
  SpawnSkillProjectile__(SkillIndex(), FIREBALL, true)
  return true
end
