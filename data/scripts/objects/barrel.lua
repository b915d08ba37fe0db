-- A barrel that breaks under blows and spills its loot; remembers who broke it.

function OnInit()
end

function OnTrigger()
  return true
end

function OnOpen(who)
  if who ~= nil then
    SetInt("broken_by:" .. who:GetName(), 1)
  end
  PlaySound3D("sfx_barrel_break")
end
