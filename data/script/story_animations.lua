-- Story animations. When the profile queues a story animation it loads the
-- animation list that holds it (script/animations/NAME.lua) into the global
-- "animationsList"; the room scene then asks its level's task system for
-- the animation by its id. The list's entry of that id plays it: its
-- "play"(level) starts the animation on the room's level and answers
-- whether it did. An id without such an entry starts nothing, and the
-- room's roaming flow runs instead.
local TaskSystem = getClass("TaskSystem")
if TaskSystem then
    rawset(TaskSystem, "createAnimation", function(self, name)
        if type(animationsList) ~= "table" then return false end
        for _, entry in ipairs(animationsList) do
            if type(entry) == "table" and entry.id == name then
                return type(entry.play) == "function" and entry.play(level) == true
            end
        end
        return false
    end)
end
