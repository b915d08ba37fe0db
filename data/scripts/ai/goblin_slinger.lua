-- Goblin slinger: keeps out of reach and throws rocks while the target is in sight.

function OnInit()
  AICommons.Leave()
end

function OnInitPost()
end

function OnTargetInRangedRange()
  AICommons.Enter("shoot")
end

function OnTargetInCloseRange()
  AICommons.Enter("back_off")
end

function OnTargetInMeleeRange()
  AICommons.Enter("back_off")
end

function OnTargetOutOfRange()
  AICommons.Enter("chase")
end
