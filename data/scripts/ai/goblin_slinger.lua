-- Goblin slinger: throws rocks while its target is in range and backs off when it comes close.

function Slinger_Shoot_Update()
  if HasTarget() then
    Attack()
  end
end

function Slinger_BackOff_Enter()
  Flee(GetTarget())
end

function Slinger_Chase_Update()
  if HasTarget() then
    MoveTo(GetTarget())
  end
end

DefineAIState("idle")
DefineAIState("shoot", "Slinger_Shoot_Update")
DefineAIState("back_off", nil, nil, "Slinger_BackOff_Enter")
DefineAIState("chase", "Slinger_Chase_Update")

function Slinger_InRange()
  ChangeAIState("shoot")
end

function Slinger_Close()
  ChangeAIState("back_off")
end

function Slinger_OutOfRange()
  ChangeAIState("chase")
end

function OnEnemySpotted(enemy)
  if not HasTarget() then
    SetTarget(enemy)
  end
end

function OnInit()
  ChangeAIState("idle")
end

AddToVFTable("OnTargetInRangedRange", "Slinger_InRange")
AddToVFTable("OnTargetInCloseRange", "Slinger_Close")
AddToVFTable("OnTargetOutOfRange", "Slinger_OutOfRange")
