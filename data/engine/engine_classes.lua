-- Runs once every native class is registered. Lua classes that the game's
-- scripts share are defined here with defineClass(name, baseName).

-- A task or a task group whose "condition" is true in the Lua sense starts
-- in its animation only when this answers true. The condition is a
-- function, called with the task (or group) and its actor; or the name of
-- a setting of the actor (a field, or a method called on the actor), whose
-- truth counts; any other value counts as it is.
local function evaluateActorSetting(self, key)
    local setting = self[key]
    local actor = self.actor
    if type(setting) == "function" then
        return setting(self, actor) and true or false
    end
    if type(setting) == "string" then
        if actor == nil then
            return false
        end
        local value = actor[setting]
        if type(value) == "function" then
            value = value(actor)
        end
        return value and true or false
    end
    return setting and true or false
end

for _, name in ipairs({ "Task", "TaskGroup" }) do
    local cls = getClass(name)
    if cls then
        rawset(cls, "evaluateActorSetting", evaluateActorSetting)
    end
end
