-- A chest that opens once and drops its loot.

function OnInit()
end

function OnTrigger()
  return true
end
