-- The intro, played in the reception (script/rooms/reception.lua) on a
-- profile's first start (the splash queues "intro_start" of this list) and
-- when the player watches the story again from the map. The room scene
-- frames the screen with two black bars and keeps the room hidden while
-- the film (video/intro_leaves_falling.ogv, made by
-- tools/gen-intro-film.py) plays between them at twice its size, in the
-- middle of the screen's height, with the
-- credits over it at their own size. At its end the scene queues "intro_enter_hospital" and
-- starts again: the room shows close up on the desk, the heroine walks in
-- from the right to her place beside it, and a line tells what is ahead.
-- The next click (or Return, or Space) ends the intro: the profile has
-- seen it from then on, and the player goes on to the episode map. A click
-- during the film ends the intro at once the same way.
texts.INTRO_LINE = "HER FIRST DAY AT KESH HOSPITAL BEGINS."
texts.TEXT_CORVENPAL = "THE KESH PROJECT"
texts.TEXT_PRESENTS = "PRESENTS"
texts.TEXT_WRENHOLT_1 = "A GAME MADE WITH"
texts.TEXT_WRENHOLT_2 = "THE KESH ENGINE"
texts.TEXT_WRENHOLT_3 = "PICTURES AND MUSIC OF ITS OWN"

local film = "video/intro_leaves_falling.ogv"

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

-- The film between the bars, with the credits over it; its end leads on
-- through the scene, a click skips the rest of the intro.
local function playFilm(room)
    if not room then return false end
    local stage = scene
    local video = stage:addComponent({ class = "TheoraVideo", name = "video/intro.ogv", file = film,
                                       x = 0, y = 192, anchor = "topLeft", scale = 2 })
    if not video then return false end
    -- In the middle of the screen's height (192 on a 4:3 screen), also
    -- after the window changes its shape.
    -- (The video's own tick plays it: a node beside it keeps its place.)
    local function place() video.y = (Kesh.getUnitHeight() - 384) / 2 end
    place()
    local keeper = stage:addComponent({ class = "GameNode", name = "filmPlace" })
    if keeper then keeper.onTick = place end
    -- The room's floor, which is none of its layers, goes too: the bars
    -- about the film are black.
    local floor = room:getChild("floor")
    if floor then floor.visible = false end
    video.onEndReached = function(self)
        stage.onMouseLeftUp = nil
        stage:onVideoEnded(self)
    end
    stage:cpp_handleCommand("video_add_concept")
    -- The room is hidden and takes no clicks: the scene hears this one.
    stage.onMouseLeftUp = function()
        stage.onMouseLeftUp = nil
        video.onEndReached = nil
        video:stop()
        finish(room)
    end
    return true
end

local function walkIn(room)
    local heroine = hero
    if not room or not heroine then return false end
    local stage = scene
    local line = stage:addComponent({ class = "Label", name = "intro_line", font = "pixel:ui", textId = "INTRO_LINE",
                                      textScale = 28, x = 512, anchor = "center", visible = false })
    -- Above the prompt to click, which stands 80 units above the bottom of
    -- the window, whatever its shape.
    line.onTick = function(self) self.y = Kesh.getUnitHeight() - 130 end
    line.y = Kesh.getUnitHeight() - 130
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
    { id = "intro_start", room = "reception", area = "desk", play = playFilm },
    { id = "intro_enter_hospital", room = "reception", area = "desk", play = walkIn },
}
