-- The intro, played in the reception (script/rooms/reception.lua) on a
-- profile's first start: the splash queues "intro_start" of this list. The
-- room scene frames the screen with two black bars and keeps the room
-- hidden; half a second later the room shows close up on the desk, the
-- heroine walks in from the right to her place beside it, and a line
-- tells what is ahead. The next click (or Return, or Space) ends the
-- intro: the profile has seen it from then on, and the player goes on to
-- the episode map.
texts.INTRO_LINE = "HER FIRST DAY AT KESH HOSPITAL BEGINS."

local walkFrom, walkTime = 980, 1500

-- The profile has seen the intro (saved at once); the room scene leaves
-- for the map.
local function finish(room)
    room.onMouseUp = nil
    room:endStory(true)
    if type(player.properties) ~= "table" then player.properties = {} end
    player.properties.hasSeenIntro = true
    Kesh.savePlayer()
    scene:cpp_handleCommand("button_map")
    return true
end

local function play(room)
    local heroine = hero
    if not room or not heroine then return false end
    local stage = scene
    local line = stage:addComponent({ class = "Label", name = "intro_line", font = "pixel:ui", textId = "INTRO_LINE",
                                      textScale = 28, x = 512, y = 620, anchor = "center", visible = false })
    local placeX = heroine.x
    heroine.x = walkFrom
    heroine.direction = "left"
    heroine:addSequentialAnimation(0, { duration = 500 })
    heroine:addSequentialAnimation(0, { call = function()
        stage:cpp_handleCommand("video_fade")
        heroine:playAnimation({ animation = "walk", cycles = -1 })
    end })
    heroine:addSequentialAnimation(0, { x = placeX, duration = walkTime })
    heroine:addSequentialAnimation(0, { call = function()
        heroine.direction = "down"
        heroine:playDefaultAnimation()
        line.visible = true
        room:startStory(false, false)
        room:showClickToContinue(0)
        room.onMouseUp = finish
    end })
    return true
end

animationsDesc = {
    { id = "intro_start", room = "reception", area = "desk", play = play },
}
