-- Helpers shared by the AI scripts; loaded into a character's Lua state before its own file.

-- A state of the AI's state machine: its name and the global functions that run it. A script
-- names its functions after itself, so that two states never share a function by accident.
function DefineAIState(name, update, conditions, enter, exit)
  RegisterAIState(name, update or "", conditions or "", enter or "", exit or "")
end

-- Every script timer comes here: the skills' cooldowns first, then the AI file's own timers.
function OnTimer(id)
  if SkillsOnTimer ~= nil and SkillsOnTimer(id) then
    return
  end
  if AIOnTimer ~= nil then
    AIOnTimer(id)
  end
end
