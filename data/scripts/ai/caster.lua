-- Spell caster: closes in until its target is in range, then casts its bolt whenever the
-- bolt's cooldown allows; between casts it holds its ground.

local CAST_SKILL = 0

function Caster_Idle_Enter()
  Stop()
end

function Caster_Chase_Update()
  if HasTarget() then
    MoveTo(GetTarget())
  end
end

function Caster_Chase_Conditions()
  if not HasTarget() then
    ChangeAIState("idle")
  end
end

function Caster_Cast_Enter()
  Stop()
end

function Caster_Cast_Update()
  if HasTarget() then
    DoSkill(CAST_SKILL)
  end
end

function Caster_Cast_Conditions()
  if not HasTarget() then
    ChangeAIState("idle")
  end
end

DefineAIState("idle", nil, nil, "Caster_Idle_Enter")
DefineAIState("chase", "Caster_Chase_Update", "Caster_Chase_Conditions")
DefineAIState("cast", "Caster_Cast_Update", "Caster_Cast_Conditions", "Caster_Cast_Enter")

function Caster_InRange()
  ChangeAIState("cast")
end

function Caster_OutOfRange()
  ChangeAIState("chase")
end

function Caster_OnEnemySpotted(enemy)
  if not HasTarget() then
    SetTarget(enemy)
  end
end

function OnInit()
  ChangeAIState("idle")
end

OnEnemySpotted = Caster_OnEnemySpotted
AddToVFTable("OnTargetInRangedRange", "Caster_InRange")
AddToVFTable("OnTargetInCloseRange", "Caster_InRange")
AddToVFTable("OnTargetOutOfRange", "Caster_OutOfRange")
