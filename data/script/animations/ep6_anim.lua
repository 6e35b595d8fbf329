-- The story animations of episode 6.
--
-- "ep6_10_start": the game's last shift (day 15) is played in the ward, its
-- level script/levels/ward_finale.lua.
--
-- "ep6_10_end": the game's last story, played in the ward once that shift is
-- won. The heroine steps into the room and goes through her work's gesture
-- twice; a line thanks the player for three seconds, then the finale's
-- credits scroll over the room. At their end their end panel fades in; its
-- CONTINUE closes them and leads back to the title (and from there to the
-- map, where the game is won).
--
-- "ep6_10_end_wing": once every shift is played, the menu's CREDITS on the
-- map plays the game's last story again, in the reception. A line tells how
-- it ends; the next click (or Return, or Space) leads back to the map.
texts.END_WING_LINE = "THE NEW WING IS OPEN. THANK YOU FOR EVERY SHIFT!"
texts.FINALE_LINE = "EVERY SHIFT IS DONE. THE HOSPITAL THANKS YOU!"

local function finish(room)
    room.onMouseUp = nil
    room:endStory(true)
    scene:cpp_handleCommand("button_map")
    return true
end

local function play(room)
    if not room then return false end
    storyLineAtTheBottom("end_plate", "end_line", "END_WING_LINE")
    room:startStory(false, false)
    room:showClickToContinue(0)
    room.onMouseUp = finish
    return true
end

-- The line that thanks the player, on a dark plate over the middle of the
-- room (whatever of the room lies beneath), below where the trophies won
-- with the last day show.
local function thank()
    return storyLinePlate("finale_plate", "finale_line", "FINALE_LINE", 420)
end

-- The credits over the room: closed by their CONTINUE, they end the game's
-- last story and lead to the title.
local function rollCredits(room, line)
    if line then line.visible = false end
    room:handleTrigger("credits")
    local credits = scene:getDialog("credits")
    if credits then
        credits.onClose = function() room:handleTrigger("finalAnimEnd") end
    else
        room:handleTrigger("finalAnimEnd")
    end
    -- The credits' end panel may show once they have scrolled to their end.
    room:handleTrigger("endstory_end")
end

-- Each runs once (a function step runs every frame until it answers false).
local function once(action)
    return function()
        action()
        return false
    end
end

local function finale(room)
    if not room or not hero then return false end
    local line
    local story = taskSystem:newAnimation({ name = "finale", story = true, animSkippable = false }, { hero })
    story:add({ class = "WalkToTask", actor = hero, target = { 1280, 800 }, isScripted = true })
         :atEnd({ class = "PlayAnimationTask", actor = hero, animation = "work", cycles = 2, frameTime = 150,
                  wait = true, whenFinished = "default", playDuringStory = true, isScripted = true })
         :atEnd(once(function() line = thank() end))
         :atEnd({ class = "ModifierDelay", duration = 3000 })
         :atEnd(once(function() rollCredits(room, line) end))
    return true
end

animationsDesc = {
    { id = "ep6_10_start", room = "ward", level = "ward_finale", isGameplay = true },
    { id = "ep6_10_end", play = finale },
    { id = "ep6_10_end_wing", room = "reception", area = "desk", play = play },
}

-- "ep6_1_start": episode 6's opening story, at the start of its first shift
-- in the emergency department (the shift's own level and room): the heroine
-- goes through her work's gesture twice where she stands, and a line above
-- her, on a plate of its own over whatever of the room lies beneath (as the
-- other episodes' opening lines), tells what the episode brings for four
-- seconds; then the shift begins. A player may skip it after its first second.
texts.EP6_START_LINE = "THE LAST STRETCH! SPRAINED ANKLES COME IN ON CRUTCHES."

local function opening(room)
    if not room or not hero then return false end
    local line
    local story = taskSystem:newAnimation({ name = "episode 6 opens", story = true }, { hero })
    story:add({ class = "PlayAnimationTask", actor = hero, animation = "work", cycles = 2, frameTime = 150,
                wait = true, whenFinished = "default", playDuringStory = true, isScripted = true })
         :atEnd(once(function()
             line = storyLinePlate("opening_plate", "opening_line", "EP6_START_LINE", kOpeningLineY, 760)
         end))
         :atEnd({ class = "ModifierDelay", duration = 4000 })
         :atEnd(once(function()
             if line then line.visible = false end
         end))
         :atEnd({ class = "GoToGameTask" })
    return true
end

table.insert(animationsDesc, { id = "ep6_1_start", isGameplay = true, play = opening })
