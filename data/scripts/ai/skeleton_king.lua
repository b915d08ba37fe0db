-- The skeleton king: fights in melee and bites whenever its bite is ready; the first hit it
-- lands or takes sets it fighting where it stands. Once a hit leaves it below half its health
-- it calls two guards, each at its place before the throne, once a life.

local BITE = 0
local GUARD_SPOTS = { "guard_spot_left", "guard_spot_right" }
local roared = false
local guardsCalled = false

function King_CallGuards()
  local _, _, percent = GetPropHP()
  if guardsCalled or percent == nil or percent >= 50 then
    return
  end
  guardsCalled = true
  local guard = GetPyOID("CharacterTable", "Skeleton")
  for _, name in ipairs(GUARD_SPOTS) do
    local spot = GetObjectByName(name)
    if spot ~= nil then
      Summon(guard, true, spot)
    end
  end
end

function King_Melee_Update()
  if HasTarget() then
    DoSkill(BITE)
    Attack()
  end
end

function King_Chase_Update()
  if HasTarget() then
    MoveTo(GetTarget())
  end
end

DefineAIState("idle")
DefineAIState("melee", "King_Melee_Update")
DefineAIState("chase", "King_Chase_Update")

function King_InMelee()
  ChangeAIState("melee")
end

function King_OutOfRange()
  ChangeAIState("chase")
end

function King_Hit(attacker, victim)
  if not roared then
    roared = true
    ChangeAIState("melee")
  end
  King_CallGuards()
end

function OnEnemySpotted(enemy)
  if not HasTarget() then
    SetTarget(enemy)
  end
end

function OnInit()
  roared = false
  guardsCalled = false
  ChangeAIState("idle")
end

AddToVFTable("OnTargetInMeleeRange", "King_InMelee")
AddToVFTable("OnTargetOutOfRange", "King_OutOfRange")
AddToVFTable("OnTargetHit", "King_Hit")
