-- The story animations of episode 6. "ep6_10_end_wing" is the game's last
-- story: once every shift is played, the menu's CREDITS on the map plays it
-- in the reception. A line tells how it ends; the next click (or Return, or
-- Space) leads back to the map.
texts.END_WING_LINE = "THE NEW WING IS OPEN. THANK YOU FOR EVERY SHIFT!"

local function finish(room)
    room.onMouseUp = nil
    room:endStory(true)
    scene:cpp_handleCommand("button_map")
    return true
end

local function play(room)
    if not room then return false end
    scene:addComponent({ class = "Label", name = "end_line", font = "pixel:ui", textId = "END_WING_LINE",
                         textScale = 24, x = 512, y = 620, anchor = "center" })
    room:startStory(false, false)
    room:showClickToContinue(0)
    room.onMouseUp = finish
    return true
end

animationsDesc = {
    { id = "ep6_10_end_wing", room = "reception", area = "desk", play = play },
}
