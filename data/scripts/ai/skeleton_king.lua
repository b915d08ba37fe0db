-- The skeleton king: fights in melee, calls its guards once when it is first hit.

local calledGuards = false

function OnInit()
  AICommons.Leave()
  calledGuards = false
end

function OnInitPost()
end

function OnTargetInMeleeRange()
  AICommons.Enter("melee")
end

function OnTargetOutOfRange()
  AICommons.Enter("chase")
end

function OnTargetHit()
  if not calledGuards then
    calledGuards = true
    AICommons.Enter("call_guards")
  end
end
