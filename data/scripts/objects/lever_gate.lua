-- A lever that opens the gate of its vault. Counts its pulls and remembers who pulled it.

-- The gate each lever opens; a lever of another level opens nothing.
local GATES = {
  lever_side_vault = "Gate_Side_Vault",
}

function OnTrigger(user)
  SetInt("pulls", GetInt("pulls") + 1)
  if user ~= nil then
    SetInt("pulled_by:" .. user:GetName(), 1)
  end
  local gate = GATES[GetName()] and GetObjectByName(GATES[GetName()])
  if gate ~= nil then
    gate:Open()
  end
end
