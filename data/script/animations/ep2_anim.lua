-- The story animations of episode 2. "ep2_10_end" follows the won last day
-- of the ward's episode, from the ward to the reception
-- ("ep2_10_end_reception"): there the heroine walks over from the desk to
-- the ward's plant while the view steps back to the whole hall, and a line
-- tells that the next episode waits. The next click (or Return, or Space)
-- leads to the map, where episode 3 is open.
texts.WARD_DONE_LINE = "THE WARD RUNS LIKE CLOCKWORK. EPISODE 3 IS OPEN!"

local function toTheMap(room)
    room.onMouseUp = nil
    room:endStory(true)
    scene:cpp_handleCommand("button_map")
    return true
end

local function toTheReception(ward)
    if not ward then return false end
    -- What the heroine had still to do in the ward is over.
    hero:cancelTasks()
    local going = taskSystem:newAnimation({ name = "to the reception" }, { hero })
    going:add({ class = "GoToAnimationTask", actor = hero, animationFile = "ep2_anim",
                animationName = "ep2_10_end_reception", isScripted = true })
    return true
end

local function wardDone(room)
    if not room then return false end
    room:startStory(false, false)
    taskSystem:addTask({ class = "WalkToTask", actor = hero, target = { 480, 460 }, isScripted = true })
    taskSystem:addTask({ class = "GoToAreaTask", actor = hero, area = "hall", duration = 1000 })
    scene:addComponent({ class = "Label", name = "ward_done_line", font = "pixel:ui", textId = "WARD_DONE_LINE",
                         textScale = 24, x = 512, y = 620, anchor = "center" })
    room:showClickToContinue(0)
    room.onMouseUp = toTheMap
    return true
end

animationsDesc = {
    { id = "ep2_10_end", play = toTheReception },
    { id = "ep2_10_end_reception", room = "reception", area = "desk", play = wardDone },
}
