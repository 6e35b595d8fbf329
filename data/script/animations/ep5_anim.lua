-- The story animations of episode 5.
--
-- "ep5_1_start": the episode's first shift opens in the emergency
-- department. The shift starts at once; a line over the room tells the
-- player what the department asks of her, and goes after four seconds.
--
-- "ep5_10_end" follows the won last day of the department's episode, from
-- the department to the reception ("ep5_10_end_reception",
-- script/story_animations.lua's episode end): a line there tells that
-- episode 6 is open, and the next click leads to the map.
texts.EMERGENCY_OPENING_LINE = "THE EMERGENCY DEPARTMENT: EVERY SECOND COUNTS!"
texts.EMERGENCY_DONE_LINE = "EMERGENCIES HANDLED. EPISODE 6 IS OPEN!"

local function opening(room)
    if not room then return false end
    local line = scene:addComponent({ class = "Label", name = "opening_line", font = "pixel:ui",
                                      textId = "EMERGENCY_OPENING_LINE", textScale = 24, x = 512, y = 260,
                                      anchor = "center", align = "center", maxWidth = 700, wrapStyle = "word",
                                      color0 = { r = 1, g = 1, b = 1 }, color1 = { r = 0.1, g = 0.12, b = 0.18 } })
    local start = taskSystem:newAnimation({ name = "the department opens" }, {})
    start:add({ class = "GoToGameTask", isScripted = true })
         :atEnd({ class = "ModifierDelay", duration = 4000 })
         -- (A function step runs every frame until it answers false.)
         :atEnd(function()
             if line then line.visible = false end
             return false
         end)
    return true
end

animationsDesc = {
    { id = "ep5_1_start", room = "emergency", isGameplay = true, play = opening },
    { id = "ep5_10_end", play = episodeEndToTheReception("ep5_anim", "ep5_10_end_reception") },
    { id = "ep5_10_end_reception", room = "reception", area = "desk",
      play = episodeEndAtTheReception("EMERGENCY_DONE_LINE") },
}
