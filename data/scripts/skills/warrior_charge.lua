-- Runs at the target and knocks it back.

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
