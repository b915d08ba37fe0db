-- Throws a ball of fire that bursts on impact.

local skill = DeclaredSkill()

function skill.Check()
  return true, false
end

function skill.PreSkill()
  return true
end

function skill.Skill()
  return true
end
