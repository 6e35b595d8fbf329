-- Story animations. When the profile queues a story animation it loads the
-- animation list that holds it (script/animations/NAME.lua) into the global
-- "animationsList"; the room scene then asks its level's task system for
-- the animation by its id. The list's entry of that id plays it: its
-- "play"(level) starts the animation on the room's level and answers
-- whether it did. An id without such an entry starts nothing, and the
-- room's roaming flow runs instead.
--
-- A level's own scripted animations come first: its "animations" table
-- maps a name to a function(level, params, root) that makes the animation
-- (through the task system's "newAnimation") and answers it. One whose
-- setup holds story = true is a story: the level is in story mode while
-- it runs (the player may skip it after its first second), and once it has
-- ended, skipped or not, the story skip stops.
local TaskSystem = getClass("TaskSystem")
if TaskSystem then
    rawset(TaskSystem, "createAnimation", function(self, name, params, root)
        local own = level and rawget(level, "animations")
        if type(own) == "table" and type(own[name]) == "function" then
            return own[name](level, params, root)
        end
        if type(animationsList) ~= "table" then return false end
        for _, entry in ipairs(animationsList) do
            if type(entry) == "table" and entry.id == name then
                return type(entry.play) == "function" and entry.play(level) == true
            end
        end
        return false
    end)
    rawset(TaskSystem, "onAnimationStarted", function(self, animation)
        if animation.story and level then level:startStory(true, true) end
    end)
    rawset(TaskSystem, "onAnimationFinished", function(self, animation)
        if not animation.story or not level then return end
        level:endStory(true)
        -- A skip keeps its flag up until everything it ran has ended; the
        -- step then runs once (a function step runs every frame until it
        -- answers false).
        Kesh.anim.animation("story over"):add(function()
            Kesh.stopSkippingStoryAnimations()
            return false
        end)
    end)
end

-- A step of a story's animation that runs the action once (a function
-- step runs every frame until it answers false).
function storyStepOnce(action)
    return function()
        action()
        return false
    end
end

-- A story's line over the middle of the room, on a dark plate of its own
-- (whatever of the room lies beneath, on a window of any shape), y units
-- down, width units wide (660 unless given): the plate, named plateName,
-- which takes the line with it.
function storyLinePlate(plateName, lineName, lineId, y, width)
    width = width or 660
    return scene:addComponent({ class = "Sprite", name = plateName, draw = "color", size = { width, 100 },
                                x = 512, y = y, anchor = "center", color = { r = 0.1, g = 0.12, b = 0.18, a = 0.85 },
                                children = {
                                    { class = "Label", name = lineName, font = "pixel:ui", textId = lineId,
                                      textScale = 24, anchor = "center", align = "center", maxWidth = width - 60,
                                      wrapStyle = "word", color0 = { r = 1, g = 1, b = 1 },
                                      color1 = { r = 0.1, g = 0.12, b = 0.18 } },
                                } })
end

-- A story's line near the bottom of the screen, on a plate of its own
-- (storyLinePlate, 760 wide) 172 units above the screen's bottom (at 596
-- on a 4:3 screen), also after the window changes shape: the plate, whose
-- lower edge stays clear above the room's prompt to click (80 units above
-- the bottom, about 30 high).
function storyLineAtTheBottom(plateName, lineName, lineId)
    local plate = storyLinePlate(plateName, lineName, lineId, Kesh.getUnitHeight() - 172, 760)
    if plate then plate.onTick = function(self) self.y = Kesh.getUnitHeight() - 172 end end
    return plate
end

-- How far down the screen an episode's opening line stands on its plate:
-- below the challenge's drawer and above the heroine, whatever the
-- window's shape.
kOpeningLineY = 230

-- An episode's first shift opened by a line over its room: the shift
-- starts at once, and the line lineId tells the player what the room asks
-- of her for four seconds (a gameplay entry's "play"), on a dark plate of
-- its own over whatever of the room lies beneath (the stations' names).
function openingLineOverTheShift(lineId)
    return function(room)
        if not room then return false end
        local plate = storyLinePlate("opening_plate", "opening_line", lineId, kOpeningLineY, 760)
        local start = taskSystem:newAnimation({ name = "the room opens" }, {})
        start:add({ class = "GoToGameTask", isScripted = true })
             :atEnd({ class = "ModifierDelay", duration = 4000 })
             :atEnd(storyStepOnce(function()
                 if plate then plate.visible = false end
             end))
        return true
    end
end

-- The end of an episode's last won day, two entries of its animation list:
-- from the day's room to the reception (the list's entry receptionId of
-- the list file animationFile), then at the reception, where the heroine
-- walks over from the desk to the plant while the view steps back to the
-- whole hall, and the line lineId tells that the next episode waits. The
-- next click (or Return, or Space) leads to the map.
function episodeEndToTheReception(animationFile, receptionId)
    return function(room)
        if not room then return false end
        -- What the heroine had still to do in the room is over.
        hero:cancelTasks()
        local going = taskSystem:newAnimation({ name = "to the reception" }, { hero })
        going:add({ class = "GoToAnimationTask", actor = hero, animationFile = animationFile,
                    animationName = receptionId, isScripted = true })
        return true
    end
end

local function toTheMap(room)
    room.onMouseUp = nil
    room:endStory(true)
    scene:cpp_handleCommand("button_map")
    return true
end

function episodeEndAtTheReception(lineId)
    return function(room)
        if not room then return false end
        room:startStory(false, false)
        taskSystem:addTask({ class = "WalkToTask", actor = hero, target = { 480, 460 }, isScripted = true })
        taskSystem:addTask({ class = "GoToAreaTask", actor = hero, area = "hall", duration = 1000 })
        storyLineAtTheBottom("episode_done_plate", "episode_done_line", lineId)
        room:showClickToContinue(0)
        room.onMouseUp = toTheMap
        return true
    end
end
