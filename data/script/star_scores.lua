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

-- The ward's challenge days of episode 2 (days 2, 5 and 8; only the first
-- star counts on a challenge day): what their patients, examined and
-- checked out, earn on a day the challenge is met.
starScores[2][2] = stars(20, 40, 60)
starScores[2][5] = stars(25, 50, 75)
starScores[2][8] = stars(25, 50, 75)
-- Episode 3 in the physiotherapy department: its story days take more from
-- day to day; a challenge day has only its first star.
starScores[3][1] = stars(20, 35, 50)
starScores[3][2] = stars(20, 40, 60)
starScores[3][3] = stars(25, 45, 65)
starScores[3][4] = stars(30, 50, 70)
-- Episode 3's challenge days 5, 8, 11 and 14 (only their first star
-- counts): what their patients, treated and checked out, earn on a day the
-- challenge is met.
starScores[3][5] = stars(35, 55, 75)
starScores[3][8] = stars(35, 55, 75)
starScores[3][11] = stars(25, 45, 65)
-- The game's last shift (episode 6, day 15, script/levels/ward_finale.lua):
-- its three waiting patients, examined and checked out together, earn the
-- first star.
starScores[6][15] = stars(25, 50, 75)
-- The ward's working days of episode 2 (its story days 6, 7, 9, 10, 12, 13
-- and 15, script/levels/ward_4.lua to ward_10.lua): the three patients
-- waiting as the day opens and those who come in through it pay their
-- hearts, and each day brings more of them than the one before.
starScores[2][6] = stars(20, 35, 50)
starScores[2][7] = stars(25, 40, 55)
starScores[2][9] = stars(25, 45, 60)
starScores[2][10] = stars(30, 50, 65)
starScores[2][12] = stars(30, 55, 75)
starScores[2][13] = stars(35, 60, 80)
starScores[2][15] = stars(35, 65, 90)
-- Episode 2's story shifts in the ward with patients through the day
-- (days 3 and 4): the patients earn the stars, the lamp nothing. Day 3
-- brings six after the three waiting ones, day 4 five and Gus, whose pills
-- and water earn him the most.
starScores[2][3] = stars(40, 60, 75)
starScores[2][4] = stars(45, 65, 90)
-- The ward's last challenge days of episode 2 (days 11 and 14): the golden
-- pairs' checkouts of day 11, and the working day 14's ten patients.
starScores[2][11] = stars(40, 60, 80)
starScores[2][14] = stars(30, 55, 75)
-- Episode 3's busier story days in the physiotherapy department (days 6,
-- 7, 9, 10, 12, 13 and 15, script/levels/physio_4.lua to physio_10.lua):
-- more patients from day to day, who lose their hearts sooner, so that the
-- first star asks about as much as the busier days allow; the stiff necks
-- from day 9 on earn the most, quick at the table.
starScores[3][6] = stars(35, 55, 75)
starScores[3][7] = stars(20, 45, 70)
starScores[3][9] = stars(45, 70, 95)
starScores[3][10] = stars(30, 55, 80)
starScores[3][12] = stars(40, 65, 90)
starScores[3][13] = stars(30, 55, 85)
starScores[3][15] = stars(30, 60, 90)
-- Episode 4's story days in the physiotherapy department (script/levels/
-- physio2_1.lua ... physio2_10.lua): more patients from day to day, who
-- lose their hearts sooner; the days that bring a new kind of patient (the hips on
-- story day 4, the elbows on day 7) and the busiest ask a little less.
for story, scores in ipairs({ stars(25, 40, 55), stars(25, 40, 55), stars(30, 45, 60), stars(20, 35, 50),
                               stars(35, 50, 70), stars(25, 40, 55), stars(25, 40, 55), stars(30, 50, 70),
                               stars(30, 50, 70), stars(30, 50, 70) }) do
    starScores[4][({ 1, 3, 4, 6, 7, 9, 10, 12, 13, 15 })[story]] = scores
end
-- Episode 4's challenge days in the physiotherapy department (days 2, 5,
-- 8, 11 and 14; only the first star counts on a challenge day): what their
-- patients pay on a day the challenge is met. Day 8's heroine, at the
-- station before each patient, earns her quick hearts every time; day 11
-- pays only the desk's runs of three; day 14 brings twelve patients.
starScores[4][2] = stars(35, 50, 65)
starScores[4][5] = stars(30, 45, 60)
starScores[4][8] = stars(95, 115, 135)
starScores[4][11] = stars(60, 80, 100)
starScores[4][14] = stars(115, 140, 165)
-- Episode 5 in the emergency department (script/rooms/emergency.lua): its
-- story days take more from day to day; a challenge day has only its first
-- star. Episode 6 plays the department's days again until its own are
-- written.
starScores[5][1] = stars(20, 35, 50)
starScores[5][2] = stars(40, 55, 70)
starScores[5][3] = stars(30, 45, 60)
-- Episode 5's story days 3 to 6 (days 4, 6, 7 and 9).
starScores[5][4] = stars(35, 50, 65)
starScores[5][6] = stars(35, 55, 75)
starScores[5][7] = stars(40, 60, 80)
starScores[5][9] = stars(45, 65, 85)
for day, scores in pairs(starScores[5]) do starScores[6][day] = scores end
-- Episode 6's challenge days in the emergency department (days 2, 5, 8,
-- 11 and 14; only the first star counts on a challenge day): what their
-- patients pay on a day the challenge is met.
starScores[6][2] = stars(45, 60, 75)
starScores[6][5] = stars(50, 65, 80)
starScores[6][8] = stars(60, 75, 90)
starScores[6][11] = stars(60, 75, 90)
starScores[6][14] = stars(50, 65, 80)
-- Episode 5's story days 7 to 10 in the emergency department (days 10, 12,
-- 13 and 15): more patients from day to day, who lose their hearts sooner.
starScores[5][10] = stars(35, 50, 65)
starScores[5][12] = stars(40, 60, 80)
starScores[5][13] = stars(45, 65, 85)
starScores[5][15] = stars(40, 60, 85)
-- Episode 6's story days 1 to 5 (days 1, 3, 4, 6 and 7 of the episode),
-- busier than episode 5's.
starScores[6][1] = stars(40, 55, 70)
starScores[6][3] = stars(45, 60, 75)
starScores[6][4] = stars(45, 65, 85)
starScores[6][6] = stars(45, 65, 90)
starScores[6][7] = stars(45, 70, 95)
-- Episode 5's challenge days 5 to 14 (only the first star counts there).
starScores[5][5] = stars(40, 55, 70)
starScores[5][8] = stars(40, 55, 70)
starScores[5][11] = stars(40, 55, 70)
starScores[5][14] = stars(50, 65, 80)
-- Episode 6's story days 6 to 9 in the emergency department (shifts 9, 10,
-- 12 and 13, script/levels/emergency2_6.lua ...): minigame steps before
-- their treatments, and more patients day by day.
starScores[6][9] = stars(70, 95, 120)
starScores[6][10] = stars(55, 85, 110)
-- Episode 6's story day 8 (shift 12, script/levels/emergency2_8.lua): nine
-- patients, each with a minigame first.
starScores[6][12] = stars(65, 95, 125)
-- Episode 6's story day 9 (shift 13, script/levels/emergency2_9.lua):
-- eleven patients, each with a minigame first.
starScores[6][13] = stars(45, 75, 100)
-- Episode 3's last challenge day (day 14, script/levels/physio_c5.lua;
-- only its first star counts): its nine patients, each checked out soon
-- after she reaches the desk.
starScores[3][14] = stars(30, 45, 60)
-- Episode 4's last day (day 15, script/levels/physio2_10.lua): its twelve
-- patients, who lose their hearts soonest, ask a little less than days 12
-- and 13.
starScores[4][15] = stars(25, 45, 65)
-- The ward's first working day (episode 2, day 1): the lamp's 100 points
-- earn the first star, its four patients, examined or their reflexes
-- tapped, and checked out, the others.
starScores[2][1] = stars(100, 120, 135)
