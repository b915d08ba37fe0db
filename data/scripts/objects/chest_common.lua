-- A chest that opens once and drops its loot. Opening it also opens the crypt door; each
-- opening and each event of the chest's clips is counted in the script's store.

function OnInit()
end

function OnTrigger()
  return true
end

function OnOpen(who)
  local opener = "nobody"
  if who ~= nil then
    opener = who:GetName()
  end
  SetInt("opened by " .. opener, GetInt("opened by " .. opener) + 1)
  local door = GetObjectByName("Door_Crypt")
  if door ~= nil then
    door:Open()
  end
end

function OnAnimEvent(name)
  SetInt("event:" .. name, GetInt("event:" .. name) + 1)
end
