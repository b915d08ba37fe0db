-- Helpers shared by the Lua AI scripts; loaded into a character's Lua state before its own file.

-- The state a script asked for last, kept so that a state is entered once.
AICommons = AICommons or { state = nil }

function AICommons.Enter(state)
  if AICommons.state == state then
    return false
  end
  AICommons.state = state
  return true
end

function AICommons.Leave()
  AICommons.state = nil
end
