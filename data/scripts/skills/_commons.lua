-- The skill registry of one character's Lua state. The game declares each skill or spell file
-- before loading it (DeclareSkill(name, index)) and ends the declaration after it
-- (DeclareSkill()); SetSkill selects the skill that the next calls address. A skill file fills
-- the table DeclaredSkill() gives it with the functions it has: Check, PreSkill, Skill,
-- PostSkill, Update, CleanUp, Info, DelayedCheck and Delayed.

Skills = Skills or {}
local declaring = nil
local current = nil
-- The skill whose cooldown each running cooldown timer measures, by timer id.
local cooling = {}

function DeclareSkill(name, index)
  declaring = name
  if name ~= nil and Skills[name] == nil then
    Skills[name] = { index = index }
  end
end

-- The table of the skill being declared.
function DeclaredSkill()
  return Skills[declaring]
end

function SetSkill(name, index)
  current = Skills[name]
end

-- The selected skill's index: its place in the skill list, -1 for a spell.
function SkillIndex()
  return current.index
end

-- Starts the selected skill's cooldown of ms milliseconds on a character timer, and tells the
-- game which timer measures it.
function StartCooldown(ms)
  local timer = StartTimer(ms)
  if timer == nil then
    return
  end
  current.cooling = timer
  cooling[timer] = current
  if current.index < 0 then
    SetSpellCooldownTimerId__(timer)
  else
    SetSkillCooldownTimerId__(current.index, timer)
  end
end

-- Whether the selected skill's cooldown is over.
function CooledDown()
  return current.cooling == nil
end

-- A script timer ran out: ends the cooldown it measured. True when it was a cooldown's.
function SkillsOnTimer(timer)
  local skill = cooling[timer]
  if skill == nil then
    return false
  end
  cooling[timer] = nil
  skill.cooling = nil
  if skill.index < 0 then
    SetSpellCooldownTimerId__(nil)
  else
    SetSkillCooldownTimerId__(skill.index, nil)
  end
  return true
end

local function call(name, ...)
  if current ~= nil and current[name] ~= nil then
    return current[name](...)
  end
  return true
end

-- Usable once cooled down, unless the skill says otherwise; never active unless it says so.
function OnSkillCheck()
  if current ~= nil and current.Check ~= nil then
    return current.Check()
  end
  return current == nil or CooledDown(), false
end

function OnPreSkill() return call("PreSkill") end
function OnSkill() return call("Skill") end
function OnPostSkill() call("PostSkill") end
function OnSkillUpdate() call("Update") end
function OnSkillCleanUp() call("CleanUp") end
function OnSkillInfo(info)
  if current ~= nil and current.Info ~= nil then
    return current.Info(info)
  end
  if current ~= nil then
    return current.cooling
  end
end
function OnDelayedSkillCheck(object, projectile) return call("DelayedCheck", object, projectile) end
function OnDelayedSkill(object, projectile) return call("Delayed", object, projectile) end
