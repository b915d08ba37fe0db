-- A vent that breathes fire at regular intervals. Ghosts pass through it unharmed; everyone else
-- is burnt by the vent's damage row. Every burn and every flame burst of the vent's clip is
-- counted in the script's store.

function OnTrigger(who)
  return who:GetName() ~= "ghost"
end

function OnDamageRoll(victim)
  SetInt("burns", GetInt("burns") + 1)
  SetInt("burned:" .. victim:GetName(), GetInt("burned:" .. victim:GetName()) + 1)
  DealDamages(victim, GetDamager(), 0)
end

function OnAnimEvent(name)
  SetInt("event:" .. name, GetInt("event:" .. name) + 1)
end
