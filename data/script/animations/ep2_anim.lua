-- The story animations of episode 2. "ep2_10_end" follows the won last day
-- of the ward's episode, from the ward to the reception
-- ("ep2_10_end_reception", script/story_animations.lua's episode end): a
-- line there tells that episode 3 is open, and the next click leads to the
-- map.
texts.WARD_DONE_LINE = "THE WARD RUNS LIKE CLOCKWORK. EPISODE 3 IS OPEN!"

animationsDesc = {
    { id = "ep2_10_end", play = episodeEndToTheReception("ep2_anim", "ep2_10_end_reception") },
    { id = "ep2_10_end_reception", room = "reception", area = "desk", play = episodeEndAtTheReception("WARD_DONE_LINE") },
}

-- "ep2_1_start": episode 2's opening story, played in the ward before the
-- first shift of its first day the first time the player starts it. The
-- heroine comes in at the door on the left and walks to her place by the
-- bed, slowly, while a line over the room tells of her new post; there she
-- goes through her work's gesture twice, and the shift begins. It is a
-- story: the skip button offers itself after its first second and runs it
-- to its end at once. The profile keeps that it was seen
-- ("hasSeenWardOpening" among its properties): a later start of the day
-- goes straight to the shift.
texts.WARD_OPENING_LINE = "HER NEW POST: THE WARD. ITS PATIENTS ARE WAITING!"

-- Where she comes in, and how fast she walks in (level units a second).
local wardDoorX, wardDoorY, openingWalkSpeed = 60, 960, 150

local function seenTheOpening()
    local properties = player and player.properties
    return type(properties) == "table" and properties.hasSeenWardOpening == true
end

-- The line's plate stands over the heroine's place by the bed, its bottom
-- 20 units above her head as she will stand there, wherever the room's view
-- shows that place in the window (also after the window changes shape):
-- clear of her on her way in and at her place, on a window of any shape.
local function overHerPlace(plate, placeX, placeY)
    if not plate then return end
    local function place()
        local feet = hero:getParent():toGlobal({ x = placeX, y = placeY })
        local top, bottom = hero:toGlobal({ x = 0, y = 0 }), hero:toGlobal({ x = 0, y = hero.height })
        plate.y = math.max(60, feet.y - (bottom.y - top.y) - 20 - 50)
    end
    place()
    plate.onTick = place
end

local function wardOpening(room)
    if not room or not hero or seenTheOpening() then return false end
    if type(player.properties) ~= "table" then player.properties = {} end
    player.properties.hasSeenWardOpening = true
    Kesh.savePlayer()
    local placeX, placeY = hero.x, hero.y
    hero.x, hero.y = wardDoorX, wardDoorY
    local line = storyLinePlate("opening_plate", "opening_line", "WARD_OPENING_LINE", 260)
    overHerPlace(line, placeX, placeY)
    local story = taskSystem:newAnimation({ name = "ward opening", story = true }, { hero })
    story:add({ class = "WalkToTask", actor = hero, target = { placeX, placeY }, isScripted = true,
                newAnimationWalkSpeed = openingWalkSpeed })
         :atEnd({ class = "PlayAnimationTask", actor = hero, animation = "work", cycles = 2, frameTime = 150,
                  wait = true, whenFinished = "default", playDuringStory = true, isScripted = true })
         :atEnd(storyStepOnce(function() if line then line.visible = false end end))
         :atEnd({ class = "GoToGameTask", actor = hero })
    return true
end

table.insert(animationsDesc, { id = "ep2_1_start", room = "ward", isGameplay = true, play = wardOpening })
