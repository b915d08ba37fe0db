-- The gong beside the throne: struck, it makes the skeleton king call two guards, each at its
-- place before the throne.

local GUARD_SPOTS = { "guard_spot_left", "guard_spot_right" }

function OnTrigger(user)
  local king = GetObjectByName("skeleton_king")
  if king == nil or king:IsDead() then
    return
  end
  local guard = GetPyOID("CharacterTable", "Skeleton")
  for _, name in ipairs(GUARD_SPOTS) do
    local spot = GetObjectByName(name)
    if spot ~= nil then
      local summoned = king:Summon(guard, true, spot)
      if summoned ~= nil then
        SetInt("guards", GetInt("guards") + 1)
      end
    end
  end
end
