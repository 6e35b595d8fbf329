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
