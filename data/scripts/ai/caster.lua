-- Spell caster: casts from a distance and closes in only when it has lost sight of the target.

function OnInit()
  AICommons.Leave()
end

function OnInitPost()
end

function OnTargetInRangedRange()
  AICommons.Enter("cast")
end

function OnTargetOutOfRange()
  AICommons.Enter("chase")
end
