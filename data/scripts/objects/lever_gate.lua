-- The lever that opens the crypt door.

function OnInit()
end

function OnTrigger()
  return true
end
