-- The game's dialogs. "yes_no" asks a question with Yes and No; in message
-- mode it tells something with one OK button in the middle. Each button
-- fades the dialog out unless a script gives it a reaction of its own, and
-- a click beside it closes it. Its size and its buttons' places are those
-- for an empty message: the message's height is added to both.
-- (The pixel font has capitals, digits and some punctuation. Its outline
-- layer, "alpha1", is left off dark lines on paper, where it would fill the
-- letters in.)

texts.QUESTION_QUIT = "LEAVE THE HOSPITAL FOR TODAY?"
texts.QUIT_HEADER = "QUIT"
texts.BUTTON_YES = "YES"
texts.BUTTON_NO = "NO"
texts.BUTTON_OK = "OK"
-- Told once a run when the players' file cannot be written.
texts.PROFILES_NOT_SAVED_HEADER = "NOT SAVED"
texts.PROFILES_NOT_SAVED = "THE PLAYERS COULD NOT BE SAVED. THE DISK MAY BE FULL OR READ ONLY."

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
          align = "center", color0 = ink, alpha1 = 0 },
        { class = "Label", name = "message", font = "pixel:ui", textScale = 20, x = 280, y = 90, anchor = "top", wrapStyle = "word",
          align = "center", maxWidth = 500, color0 = ink, alpha1 = 0 },
        answer("button_yes", 160, "BUTTON_YES"),
        answer("button_no", 400, "BUTTON_NO"),
    },
}

-- The shift's end. "shift_close" tells that the shift has closed (the last
-- patients may still be seen to); "levelDone" shows the shift's results,
-- with "continue" (also Return) and, after a lost shift, "replay";
-- "unlocked" tells what the next shift brings ("UNLOCK" shows its picture).
texts.SHIFT_CLOSED = "THE SHIFT IS OVER"
texts.BUTTON_CONTINUE = "CONTINUE"
texts.BUTTON_REPLAY = "REPLAY"
texts.RESULT_SCORE = "SCORE"
texts.RESULT_MOUSE = "MOUSE"
texts.RESULT_CHALLENGE = "CHALLENGE"
-- In place of RESULT_CHALLENGE on a challenge day lost on its challenge:
-- "%s" is the challenge's own text, as its bar showed it.
texts.RESULT_CHALLENGE_MISSED = "CHALLENGE MISSED: %s"

-- The notice zooms in from twice its size, holds and shrinks away (ms).
-- It is not modal: the player's clicks go on to the room beneath it, where
-- the last patients are still seen to.
dialogs.shift_close = {
    class = "ShiftClosedDialog", size = { 480, 96 }, x = 272, y = 8, modal = false,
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

-- The results over the whole window: the banner ("header", its picture
-- chosen by the dialog) and the score window slide in from either side. In
-- the window the score counts up along the bar, whose stars stand at 110,
-- 532 and 924 of its 1024ths (over unlit ones; the two carets mark the
-- first two), each star's score below it; the found mouse, the room's
-- face (it smiles wider with every star) and the buttons. The window's
-- paper reaches down under the money's row, the story challenge's disc
-- beside it with its title below; on a challenge day the challenge's disc
-- and title take their place (the dialog moves them to x 0 of the middle,
-- 568 and 698 down), on the paper too. The closing notice makes way for the
-- results as they show.
local paper = { r = 0.95, g = 0.92, b = 0.8 }
local function resultLabel(name, x, y, scale, textId)
    return { class = "Label", name = name, font = "pixel:ui", textId = textId, textScale = scale, x = x, y = y,
             anchor = "center", align = "center", color0 = ink, alpha1 = 0 }
end
-- The window's children stand in its own units: x from its middle.
local barX, barY, barWidth = -240, 130, 480
local function onTheBar(name, mark, frame)
    return { class = "Sprite", name = name, image = "start_star:map", currentFrame = frame,
             x = barX + barWidth * mark / 1024, y = barY + 14, anchor = "center" }
end
local function caret(n, mark)
    return { class = "Sprite", name = n .. "caret", draw = "color", size = { 4, 40 }, color = ink,
             x = barX + barWidth * mark / 1024, y = barY + 14, anchor = "center" }
end
-- The buttons' row lies between the face above it and, on a challenge day,
-- the challenge's disc below it in the middle; after a lost day CONTINUE
-- (from its left end at lostX) and REPLAY stand apart to either side of
-- the disc.
local function resultButton(name, x, textId)
    local button = endButton(name, x, textId)
    button.y, button.anchor = 368, "center"
    return button
end
local proceed = resultButton("continue", 0, "BUTTON_CONTINUE")
proceed.lostX = -250
dialogs.levelDone = {
    class = "LevelDoneDialog", size = { 1024, 768 }, fitToScreen = true,
    components = { { class = "Sprite", name = "results", x = 512, children = {
        { class = "Sprite", name = "header", y = 20, anchor = "top" },
        { class = "Sprite", name = "score_window", draw = "color", size = { 600, 610 }, y = 130, anchor = "top",
          color = paper,
          children = {
              resultLabel("score_title", 0, 30, 20, "RESULT_SCORE"),
              resultLabel("score", 0, 80, 48),
              { class = "Sprite", name = "bar_track", image = "bar_track:score_dialog", x = barX, y = barY },
              { class = "ThresholdSprite", name = "bar", image = "bar:score_dialog", thresholdMask = "bar_mask",
                section = "score_dialog", x = barX, y = barY },
              caret(1, 110), caret(2, 532),
              onTheBar("1star_empty", 110, 0), onTheBar("2star_empty", 532, 0), onTheBar("3star_empty", 924, 0),
              onTheBar("1star", 110, 2), onTheBar("2star", 532, 2), onTheBar("3star", 924, 2),
              resultLabel("score1", barX + barWidth * 110 / 1024, 200, 20),
              resultLabel("score2", barX + barWidth * 532 / 1024, 200, 20),
              resultLabel("score3", barX + barWidth * 924 / 1024, 200, 20),
              resultLabel("mouse_title", -170, 250, 20, "RESULT_MOUSE"),
              { class = "Sprite", name = "mouse", image = "start_mouse:map", x = -170, y = 300, anchor = "center" },
              { class = "Sprite", name = "deco", x = 170, y = 280, anchor = "center" },
              proceed,
              resultButton("replay", 150, "BUTTON_REPLAY"),
          } },
        { class = "Sprite", name = "money_sprite", image = "coin:score_dialog", x = -70, y = 610, anchor = "center" },
        { class = "Label", name = "money", font = "pixel:ui", textScale = 40, x = -30, y = 610, anchor = "left",
          color0 = ink, alpha1 = 0 },
        -- On a story day the picture of its challenge's reward stands beside
        -- the money, lit with sparkles when the challenge was met (a
        -- challenge day moves it and its title to the middle). The title's
        -- letters are small enough that the longest line naming a missed
        -- challenge wraps to three lines above the paper's bottom edge.
        { class = "Sprite", name = "challenge", image = "start_reward:map", x = -150, y = 610, anchor = "center" },
        { class = "Label", name = "challenge_title", font = "pixel:ui", textId = "RESULT_CHALLENGE", textScale = 20,
          x = -150, y = 668, anchor = "center", align = "center", wrapStyle = "word", maxWidth = 560,
          color0 = ink, alpha1 = 0 },
    } } },
    onShow = function(self)
        local list = self:getParent()
        local owner = list and list:getParent()
        local notice = owner and owner.getDialog and owner:getDialog("shift_close")
        if notice then notice.visible = false end
    end,
}

local okButton = endButton("BUTTON_OK", 300, "BUTTON_OK")
okButton.y = 470
dialogs.unlocked = {
    class = "GameplayUnlockedDialog", draw = "color", size = { 600, 560 }, autoCenter = true, fitToScreen = true,
    color = { r = 0.95, g = 0.92, b = 0.8 },
    components = {
        { class = "Label", name = "HEADER", font = "pixel:ui", textScale = 40, x = 300, y = 20, anchor = "top",
          align = "center", color0 = ink, alpha1 = 0 },
        { class = "Sprite", name = "UNLOCK", x = 300, y = 190, anchor = "center" },
        { class = "Label", name = "MESSAGE", font = "pixel:ui", textScale = 20, x = 300, y = 310, anchor = "top",
          wrapStyle = "word", align = "center", maxWidth = 540, color0 = ink, alpha1 = 0 },
        { class = "Label", name = "TIP", font = "pixel:ui", textScale = 18, x = 300, y = 390, anchor = "top",
          wrapStyle = "word", align = "center", maxWidth = 540, color0 = ink, alpha1 = 0 },
        okButton,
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
