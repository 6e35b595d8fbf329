-- The scene in which a shift is played: it runs the room's scripts and
-- builds the level from the global "levelDesc". Its bar holds the
-- heroine's tray, the menu button, the score bar with its three stars and their scores, the clock
-- and the shift's number and score; the level lays it out along the bottom
-- of the window, or at its left side when the window is wide, and adds the
-- story's skip button and the click-to-continue label from the blueprints
-- below.
-- (The pixel font has capitals, digits and some punctuation.)

texts.BUTTON_MENU = "MENU"
texts.BUTTON_SKIP = "SKIP"
texts.CLICK_TO_CONTINUE = "CLICK TO CONTINUE"
texts.EPISODE = "EPISODE"
texts.CHALLENGE = "CHALLENGE"
texts.SCORE = "SCORE"
texts.MONEY_1STAR_REACHED = "STAR 1"
texts.MONEY_2STAR_REACHED = "STAR 2"
texts.MONEY_3STAR_REACHED = "STAR 3"

local ink = { r = 0.95, g = 0.95, b = 0.9 }
local function text(name, size, id)
    return { class = "Label", name = name, font = "pixel:ui", textId = id, textScale = size, color0 = ink }
end

scenes.game = {
    class = "GameScene",
    guiHud = { class = "Sprite", name = "hud" },
    guiBar = {
        class = "Sprite", name = "bar",
        children = {
            -- The heroine's tray, which the level places over the bar.
            { class = "Tray", name = "tray" },
            { class = "Sprite", name = "score_bar" },
            { class = "Sprite", name = "clock_frame", image = "gui_clock:game", anchor = "center" },
            { class = "Sprite", name = "clock_pointer_shadow", image = "gui_clock_hand:game", anchor = "bottom",
              alpha = 0.4 },
            { class = "Sprite", name = "clock_pointer", image = "gui_clock_hand:game", anchor = "bottom" },
            text("episode_text", 28), text("episode_value", 36),
            text("score_text", 28, "SCORE"), text("score_value", 36),
            { class = "Sprite", name = "1star_indicator" },
            { class = "Sprite", name = "2star_indicator" },
            { class = "Sprite", name = "3star_indicator" },
            text("1star_score", 24), text("2star_score", 24), text("3star_score", 24),
            { class = "Button", name = "menu", downScale = 0.9,
              label = { font = "pixel:ui", textId = "BUTTON_MENU", textScale = 40, color0 = ink } },
        },
    },
}

-- Shown while the story may be skipped; the level fades it in and out.
blueprints.skip_story = {
    class = "Button", anchor = "bottomRight", downScale = 0.9,
    label = { font = "pixel:ui", textId = "BUTTON_SKIP", textScale = 28, color0 = ink },
}

-- Shown when the story waits for a click; hidden until then.
blueprints.click_to_continue = {
    class = "Label", font = "pixel:ui", textId = "CLICK_TO_CONTINUE", textScale = 24,
    anchor = "bottom", align = "center", alpha = 0, color0 = ink,
}

-- What every shift level does unless its room's script says otherwise:
-- it names no hero beyond the node "hero", and does nothing when it is
-- initialised, when its shift starts, when a trigger fires, and when its
-- sounds are stopped.
local shift = getClass("GameLevel")
function shift:resolveActor(id) return nil end
function shift:onLevelInitialized() end
function shift:onProductsInitialized() end
function shift:onShiftStarted() end
function shift:fireTrigger(name, entry) end
function shift:stopAllSoundLoops() end
