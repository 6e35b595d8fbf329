-- The player's profile as the scripts see it (the native class "Player").
local player = getClass("Player")

-- The number a tuned value gives for the player's difficulty: a number is
-- taken as it is; a table holds one number for each difficulty (easy,
-- medium, hard), of which the player's is taken (medium while the profile
-- keeps no difficulty of its own). Anything else gives nothing.
function player:getDifficultyValue(value)
    if type(value) ~= "table" then return value end
    local fraction = tonumber(self.difficultyFrac) or 0.5
    return value[math.floor(fraction * 2 + 0.5) + 1] or value[2]
end
