-- The skeleton king: fights in melee and bites whenever its bite is ready; the first hit it
-- lands or takes sets it fighting where it stands.

local BITE = 0
local roared = false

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
end

function OnEnemySpotted(enemy)
  if not HasTarget() then
    SetTarget(enemy)
  end
end

function OnInit()
  roared = false
  ChangeAIState("idle")
end

AddToVFTable("OnTargetInMeleeRange", "King_InMelee")
AddToVFTable("OnTargetOutOfRange", "King_OutOfRange")
AddToVFTable("OnTargetHit", "King_Hit")
