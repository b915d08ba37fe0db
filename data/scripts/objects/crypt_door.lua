-- The crypt door; opened by the lever of the gate.

function OnInit()
end

function OnTrigger()
  return true
end
