-- The game's dialogs. "yes_no" asks a question with Yes and No; in message
-- mode it tells something with one OK button in the middle. Each button
-- takes the dialog away unless a script gives it a reaction of its own.
-- (The pixel font has capitals, digits and some punctuation.)

texts.QUESTION_QUIT = "LEAVE THE HOSPITAL FOR TODAY?"
texts.QUIT_HEADER = "QUIT"
texts.BUTTON_YES = "YES"
texts.BUTTON_NO = "NO"
texts.BUTTON_OK = "OK"

local ink = { r = 0.1, g = 0.12, b = 0.18 }

-- A button that is its label, anchored at its top centre.
local function answer(name, x, textId)
    return { class = "Button", name = name, x = x, y = 220, anchor = "top", downScale = 0.9,
             label = { font = "pixel:ui", textId = textId, textScale = 40, color0 = { r = 0.75, g = 0.2, b = 0.2 } } }
end

dialogs.yes_no = {
    class = "YesNoDialog", draw = "color", size = { 560, 300 }, autoCenter = true,
    color = { r = 0.95, g = 0.92, b = 0.8 },
    components = {
        { class = "Label", name = "header", font = "pixel:ui", textScale = 40, x = 280, y = 24, anchor = "top",
          align = "center", color0 = ink },
        { class = "Label", name = "message", font = "pixel:ui", textScale = 20, x = 280, y = 100, anchor = "top", wrapStyle = "word",
          align = "center", maxWidth = 500, color0 = ink },
        answer("button_yes", 160, "BUTTON_YES"),
        answer("button_no", 400, "BUTTON_NO"),
    },
}

-- The game's menu ("main_menu"): a side panel that slides in from the left
-- edge (the right 623 of its 2048 units lie on the screen) with a column of
-- wide buttons and a close button that goes back to what was paused. During
-- a shift it offers the way back to the map and the shift from its start,
-- on the map (the overlay's MENU) the way out of the game; each asks first.
texts.BUTTON_MAP = "MAP"
texts.BUTTON_TRY_AGAIN = "TRY AGAIN"
texts.BUTTON_EXIT = "QUIT"
texts.GOTO_MAP = "LEAVE THIS SHIFT FOR THE MAP?"
texts.GOTO_MAP_HEADER = "MAP"
texts.RETRY_LEVEL = "PLAY THIS SHIFT AGAIN FROM ITS START?"
texts.RETRY_LEVEL_HEADER = "TRY AGAIN"

-- How long the menu slides (ms); the game has no Facebook page.
dialogFadeTime = 300
doFacebook = false

setups.txt_btn = { downScale = 0.95,
                   label = { font = "pixel:ui", textScale = 28, color0 = { r = 1, g = 1, b = 1 } } }
setups.txt_swtch = setups.txt_btn
setups.btn = { downScale = 0.9 }

dialogs.main_menu = { class = "MenuDialog", size = { 2048, 768 } }
