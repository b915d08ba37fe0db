-- Combat formulas of the level's Lua state: the chance to hit from the two ratings, in percent.

CombatFormulas = CombatFormulas or {}

function CombatFormulas.HitChance(attackRating, defenseRating)
  local total = attackRating + defenseRating
  if total <= 0 then
    return 95
  end
  local chance = 100 * attackRating / total
  if chance < 5 then
    return 5
  end
  if chance > 95 then
    return 95
  end
  return chance
end
