-- The scene in which a shift is played: it runs the room's scripts and
-- builds the level from the global "levelDesc". Its head-up display holds
-- the menu button; the level adds the story's skip button and the
-- click-to-continue label from the blueprints below.
-- (The pixel font has capitals, digits and some punctuation.)

texts.BUTTON_MENU = "MENU"
texts.BUTTON_SKIP = "SKIP"
texts.CLICK_TO_CONTINUE = "CLICK TO CONTINUE"

local ink = { r = 0.95, g = 0.95, b = 0.9 }

scenes.game = {
    class = "GameScene",
    guiHud = {
        class = "Sprite", name = "hud",
        children = {
            { class = "Button", name = "menu", x = 1004, y = 20, anchor = "topRight", downScale = 0.9,
              label = { font = "pixel:ui", textId = "BUTTON_MENU", textScale = 28, color0 = ink } },
        },
    },
}

-- Shown while the story may be skipped; the level fades it in and out.
blueprints.skip_story = {
    class = "Button", x = 20, y = 20, anchor = "topLeft", downScale = 0.9,
    label = { font = "pixel:ui", textId = "BUTTON_SKIP", textScale = 28, color0 = ink },
}

-- Shown when the story waits for a click; hidden until then.
blueprints.click_to_continue = {
    class = "Label", font = "pixel:ui", textId = "CLICK_TO_CONTINUE", textScale = 24,
    x = 512, y = 740, anchor = "bottom", align = "center", alpha = 0, color0 = ink,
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
