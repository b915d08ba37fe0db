-- Throws a ball of fire that bursts on the first character it meets; 2.5 seconds to recover.

local skill = DeclaredSkill()

local FIREBALL = 1 -- row of the projectile table

function skill.PreSkill()
  StartCooldown(2500)
  return true
end

function skill.Skill()
  SpawnSkillProjectile__(SkillIndex(), FIREBALL, true)
  return true
end

-- Flies through everything but characters.
function skill.DelayedCheck(object, projectile)
  return object ~= nil and object:IsCharacter()
end
