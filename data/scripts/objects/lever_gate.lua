-- The lever that opens the crypt door. Counts its pulls and remembers who pulled it.

function OnTrigger(user)
  SetInt("pulls", GetInt("pulls") + 1)
  if user ~= nil then
    SetInt("pulled_by:" .. user:GetName(), 1)
  end
end
