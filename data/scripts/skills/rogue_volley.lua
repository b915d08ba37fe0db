-- Toggled: while active, every use shoots a dart; using it again switches it off.

local skill = DeclaredSkill()

local DART = 4 -- row of the projectile table

function skill.Check()
  return true, skill.active == true
end

-- The toggle: the game calls it to switch the volley on and off.
function skill.PreSkill()
  skill.active = not skill.active
  return true
end

function skill.Skill()
  if skill.active then
    SpawnSkillProjectile__(SkillIndex(), DART, true)
  end
  return true
end

function skill.CleanUp()
  skill.active = false
end
