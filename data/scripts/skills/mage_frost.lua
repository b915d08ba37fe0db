-- Held: a beam of frost for as long as the button is held; five seconds to recover.

local skill = DeclaredSkill()

local FROST_BEAM = 3 -- row of the projectile table

function skill.PreSkill()
  StartCooldown(5000)
  return true
end

function skill.Skill()
  SpawnSkillProjectile__(SkillIndex(), FROST_BEAM, true)
  return true
end
