-- The skill registry of one character's Lua state. The game declares each skill or spell file
-- before loading it (DeclareSkill(name, index)) and ends the declaration after it
-- (DeclareSkill()); SetSkill selects the skill that the next calls address.

Skills = Skills or {}
local declaring = nil
local current = nil

function DeclareSkill(name, index)
  declaring = name
  if name ~= nil and Skills[name] == nil then
    Skills[name] = {}
  end
end

-- The table of the skill being declared; a skill file fills it with its functions.
function DeclaredSkill()
  return Skills[declaring]
end

function SetSkill(name, index)
  current = Skills[name]
end

local function call(name, ...)
  if current ~= nil and current[name] ~= nil then
    return current[name](...)
  end
  return true
end

function OnSkillCheck()
  if current ~= nil and current.Check ~= nil then
    return current.Check()
  end
  return true, false
end

function OnPreSkill() return call("PreSkill") end
function OnSkill() return call("Skill") end
function OnPostSkill() call("PostSkill") end
function OnSkillUpdate() call("Update") end
function OnSkillCleanUp() call("CleanUp") end
function OnSkillInfo(info) if current ~= nil and current.Info ~= nil then return current.Info(info) end end
function OnDelayedSkillCheck(object, projectile) return call("DelayedCheck", object, projectile) end
function OnDelayedSkill(object, projectile) return call("Delayed", object, projectile) end
