-- Sneaking: once the skill's animation is over the rogue slips into the shadows, unseen and
-- not targetable, until it strikes, is struck or busies itself (the game then takes the
-- sneaking buff away). Using the skill again while sneaking steps out of the shadows.

local skill = DeclaredSkill()

local SNEAK_BUFF = 146 -- class row of the sneaking buff: it raises the sneak strength
local SPECIAL_SNEAK = 198 -- property: sneak strength

local function Sneaking()
  return GetProp(SPECIAL_SNEAK) > 0
end

function skill.Check()
  return CooledDown(), Sneaking()
end

-- The toggle: switches sneaking off, or marks that it begins when the animation ends.
function skill.PreSkill()
  if Sneaking() then
    RemoveBuff(SNEAK_BUFF)
    SetIsTargetable(true)
    skill.starting = false
  else
    skill.starting = true
  end
  return true
end

function skill.PostSkill()
  if not skill.starting then
    return
  end
  skill.starting = false
  local buff = CreateBuff(SNEAK_BUFF, 0, false)
  if buff ~= nil then
    ApplyPropClass(SNEAK_BUFF, buff)
    SetIsTargetable(false)
    StartCooldown(2000)
  end
end

function skill.CleanUp()
  skill.starting = false
end
