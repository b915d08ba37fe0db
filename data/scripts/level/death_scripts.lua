-- What the level does when a character dies: nothing beyond the game's own handling yet.

function OnCharacterDeath(character)
end
