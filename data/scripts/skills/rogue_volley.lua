-- Toggled: shoots a volley at every attack while active.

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
