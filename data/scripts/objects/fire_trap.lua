-- A vent that breathes fire at regular intervals.

function OnInit()
end

function OnTrigger()
  return true
end
