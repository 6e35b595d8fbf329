-- The scores that earn a shift's stars, "starScores"[episode][shift] with
-- "target", "expert" and "mega" (cut down to multiples of 5 where they are
-- read), run by the application script: the map, the level start and the
-- shift read them. A shift without an entry has every threshold at 0.

starScores = {}
for episode = 1, 6 do starScores[episode] = {} end

local function stars(target, expert, mega) return { target = target, expert = expert, mega = mega } end

-- The clinic plays episode 1 (its first two days, and its challenge days 3,
-- 6, 9, 12 and 14, which have only the first star).
starScores[1][1] = stars(10, 20, 30)
starScores[1][2] = stars(15, 30, 45)
for _, day in ipairs({ 3, 6, 9, 12, 14 }) do starScores[1][day] = stars(15, 30, 45) end
-- Its other story days take more from day to day (day 4 is the visit to
-- the ward: its three waiting patients, examined and checked out together,
-- earn the first star, and the seven who come over the shift the rest);
-- days 5 and 7 bring only four patients each, a weak one and one with a
-- rash, or one with a stiff back, among them.
starScores[1][4] = stars(25, 50, 75)
starScores[1][5] = stars(10, 20, 30)
starScores[1][7] = stars(15, 25, 35)
starScores[1][8] = stars(25, 50, 75)
starScores[1][10] = stars(30, 55, 85)
starScores[1][11] = stars(30, 60, 90)
starScores[1][13] = stars(35, 65, 100)
starScores[1][15] = stars(40, 75, 115)

-- The ward plays episodes 2 to 6 (its first shift on day 1, its second on
-- day 3, past the challenge day 2).
for episode = 2, 6 do
    starScores[episode][1] = stars(100, 200, 300)
    starScores[episode][3] = stars(100, 200, 300)
end

-- Episode 2's story shifts in the ward with patients through the day
-- (days 3 and 4): the patients earn the stars, the lamp nothing. Day 3
-- brings six after the three waiting ones, day 4 five and Gus, whose pills
-- and water earn him the most.
starScores[2][3] = stars(40, 60, 75)
starScores[2][4] = stars(45, 65, 90)
