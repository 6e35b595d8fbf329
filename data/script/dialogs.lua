-- The game's dialogs. "yes_no" asks a question with Yes and No; in message
-- mode it tells something with one OK button in the middle. Each button
-- fades the dialog out unless a script gives it a reaction of its own, and
-- a click beside it closes it. Its size and its buttons' places are those
-- for an empty message: the message's height is added to both.
-- (The pixel font has capitals, digits and some punctuation.)

texts.QUESTION_QUIT = "LEAVE THE HOSPITAL FOR TODAY?"
texts.QUIT_HEADER = "QUIT"
texts.BUTTON_YES = "YES"
texts.BUTTON_NO = "NO"
texts.BUTTON_OK = "OK"

local ink = { r = 0.1, g = 0.12, b = 0.18 }

-- A button that is its label, anchored at its top centre.
local function answer(name, x, textId)
    return { class = "Button", name = name, x = x, y = 130, anchor = "top", downScale = 0.9,
             label = { font = "pixel:ui", textId = textId, textScale = 40, color0 = { r = 0.75, g = 0.2, b = 0.2 } } }
end

dialogs.yes_no = {
    class = "YesNoDialog", draw = "color", size = { 560, 200 }, autoCenter = true,
    color = { r = 0.95, g = 0.92, b = 0.8 },
    components = {
        { class = "Label", name = "header", font = "pixel:ui", textScale = 40, x = 280, y = 24, anchor = "top",
          align = "center", color0 = ink },
        { class = "Label", name = "message", font = "pixel:ui", textScale = 20, x = 280, y = 90, anchor = "top", wrapStyle = "word",
          align = "center", maxWidth = 500, color0 = ink },
        answer("button_yes", 160, "BUTTON_YES"),
        answer("button_no", 400, "BUTTON_NO"),
    },
}

-- The shift's end. "shift_close" tells that the shift has closed (the last
-- patients may still be seen to); "levelDone" shows the shift's score, with
-- "continue" (also Return) and, after a lost shift, "replay"; "unlocked"
-- tells what the next shift brings ("UNLOCK" shows its picture).
texts.SHIFT_CLOSED = "THE SHIFT IS OVER"
texts.LEVEL_DONE = "SHIFT DONE"
texts.BUTTON_CONTINUE = "CONTINUE"
texts.BUTTON_REPLAY = "REPLAY"

-- The notice zooms in from twice its size, holds and shrinks away (ms).
dialogs.shift_close = {
    class = "ShiftClosedDialog", size = { 480, 96 }, x = 272, y = 8,
    initDelay = 0, textDelay = 150, appearDuration = 400, showDuration = 1500, removeDuration = 400,
    components = {
        { class = "Sprite", name = "back", draw = "color", size = { 480, 64 }, x = 240, y = 48, anchor = "center",
          color = { r = 0.2, g = 0.2, b = 0.6 } },
        { class = "Label", name = "level_closed", font = "pixel:ui", textId = "SHIFT_CLOSED", textScale = 28,
          x = 240, y = 48, anchor = "center", align = "center", color0 = { r = 0.95, g = 0.95, b = 0.9 } },
    },
}

local function endButton(name, x, textId)
    local button = answer(name, x, textId)
    button.y = 280
    button.label.textScale = 28
    return button
end

dialogs.levelDone = {
    class = "LevelDoneDialog", draw = "color", size = { 560, 360 }, autoCenter = true,
    color = { r = 0.95, g = 0.85, b = 0.4 },
    components = {
        { class = "Label", name = "header", font = "pixel:ui", textId = "LEVEL_DONE", textScale = 40, x = 280, y = 24,
          anchor = "top", align = "center", color0 = ink },
        { class = "Label", name = "score", font = "pixel:ui", text = "0", textScale = 64, x = 280, y = 120,
          anchor = "top", align = "center", color0 = ink },
        endButton("continue", 160, "BUTTON_CONTINUE"),
        endButton("replay", 400, "BUTTON_REPLAY"),
    },
}

dialogs.unlocked = {
    class = "GameplayUnlockedDialog", draw = "color", size = { 560, 420 }, autoCenter = true,
    color = { r = 0.95, g = 0.92, b = 0.8 },
    components = {
        { class = "Sprite", name = "UNLOCK", x = 280, y = 150, anchor = "center" },
        { class = "Label", name = "HEADER", font = "pixel:ui", textScale = 40, x = 280, y = 24, anchor = "top",
          align = "center", color0 = ink },
        { class = "Label", name = "MESSAGE", font = "pixel:ui", textScale = 20, x = 280, y = 260, anchor = "top",
          wrapStyle = "word", align = "center", maxWidth = 500, color0 = ink },
        { class = "Label", name = "TIP", font = "pixel:ui", textScale = 16, x = 280, y = 310, anchor = "top",
          wrapStyle = "word", align = "center", maxWidth = 500, color0 = ink },
        endButton("BUTTON_OK", 280, "BUTTON_OK"),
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

-- How long the menu slides and a dialog fades out (ms); the game has no
-- Facebook page.
dialogFadeTime = 300
doFacebook = false

setups.txt_btn = { downScale = 0.95,
                   label = { font = "pixel:ui", textScale = 28, color0 = { r = 1, g = 1, b = 1 } } }
setups.txt_swtch = setups.txt_btn
setups.btn = { downScale = 0.9 }

dialogs.main_menu = { class = "MenuDialog", size = { 2048, 768 } }
