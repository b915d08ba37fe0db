-- A barrel that breaks under blows.

function OnInit()
end

function OnTrigger()
  return true
end
