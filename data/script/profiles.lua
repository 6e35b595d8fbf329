-- The player profiles' dialogs. "new_player" asks a new player's name and
-- difficulty (the splash opens it when there is no profile, the player list
-- for a new one); "player_select" lists the profiles (the map overlay's
-- "change_player"): a click on a name makes that player current, ADD and
-- an empty row ask for a new one, REMOVE removes the current player after
-- asking, OK goes back to the map as that player.
-- (The pixel font has capitals, digits and some punctuation; small letters
-- show as capitals.)

texts.NEW_PLAYER = "WHAT IS YOUR NAME?"
texts.DIFFICULTY = "HOW HARD SHALL IT BE?"
texts.DIFFICULTY_EASY = "EASY"
texts.DIFFICULTY_MEDIUM = "MEDIUM"
texts.DIFFICULTY_HARD = "HARD"
texts.BUTTON_CANCEL = "CANCEL"
texts.NAME_REFUSED = "USE A TO Z AND 0 TO 9 ONLY"
texts.PLAYERS = "WHO IS PLAYING?"
texts.BUTTON_ADD = "ADD"
texts.BUTTON_REMOVE = "REMOVE"
texts.REMOVE_PLAYER = "REMOVE THIS PLAYER AND ALL HER SHIFTS?"
texts.REMOVE_PLAYER_HEADER = "REMOVE PLAYER"
texts.PLAYERS_FULL = "THE LIST HOLDS FIVE PLAYERS. REMOVE ONE TO ADD ANOTHER."
texts.PLAYERS_FULL_HEADER = "THE LIST IS FULL"

local ink, paper = uiStyle.ink, uiStyle.paper
local textButton = uiStyle.textButtons(32)

local function header(textId, x, y, scale)
    return { class = "Label", font = "pixel:ui", textId = textId, textScale = scale, x = x, y = y, anchor = "top",
             color0 = ink, alpha1 = 0 }
end

-- A difficulty switch ("D" and its number) with its label to its right.
local function difficulty(i, x, textId)
    return { class = "Switch", name = "D" .. i, image = "difficulty:profiles", group = 1, x = x, y = 200 },
           { class = "Label", name = "LABEL_D" .. i, font = "pixel:ui", textId = textId, textScale = 20,
             x = x + 50, y = 210, color0 = ink, alpha1 = 0 }
end

-- A note floating about a corner.
local function note(i, x, y)
    return { class = "Sprite", name = "NOTE" .. i, image = "note:profiles", x = x, y = y, anchor = "center" }
end

local easy, easyLabel = difficulty(0, 60, "DIFFICULTY_EASY")
local medium, mediumLabel = difficulty(1, 240, "DIFFICULTY_MEDIUM")
local hard, hardLabel = difficulty(2, 450, "DIFFICULTY_HARD")

-- The name: at most 12 characters, the most a row of the player list holds.
dialogs.new_player = {
    class = "NameInputDialog", draw = "color", size = { 640, 400 }, color = paper,
    components = {
        note(1, 36, 36), note(2, 604, 36), note(3, 36, 364), note(4, 604, 364),
        header("NEW_PLAYER", 320, 24, 28),
        { class = "InputLabel", name = "input_name", draw = "color", size = { 400, 48 }, x = 320, y = 72,
          anchor = "top", color = { r = 1, g = 1, b = 1 }, maxLength = 12,
          label = { class = "Label", name = "name_text", font = "pixel:ui", textScale = 28, x = -188, y = 10,
                    color0 = ink, alpha1 = 0 } },
        -- Shown a while when a typed letter is left out: a deep red on the
        -- paper, without the font's dark outline, which fills small letters in.
        { class = "Label", name = "refused", font = "pixel:ui", textId = "NAME_REFUSED", textScale = 16, x = 320,
          y = 128, anchor = "top", color0 = { r = 0.7, g = 0.05, b = 0.05 }, alpha1 = 0, visible = false },
        header("DIFFICULTY", 320, 156, 20),
        easy, easyLabel, medium, mediumLabel, hard, hardLabel,
        textButton("BUTTON_OK", 200, 300, "BUTTON_OK"),
        textButton("BUTTON_CANCEL", 440, 300, "BUTTON_CANCEL"),
    },
}

-- Five rows of names, 72 units apart; the gold border marks the current
-- player's row.
dialogs.player_select = {
    class = "PlayerSelectDialog", draw = "color", size = { 520, 600 }, autoCenter = true, fitToScreen = true, color = paper,
    buttonSpacing = 72,
    nameButton = { class = "Button", image = "button_wide:default", y = 90, anchor = "top", downScale = 0.95 },
    nameLabel = { class = "Label", font = "pixel:ui", textScale = 28, x = 0, y = 32, anchor = "center",
                  color0 = { r = 1, g = 1, b = 1 } },
    components = {
        header("PLAYERS", 260, 28, 28),
        { class = "Sprite", name = "BORDER", image = "row_border:profiles", x = 0, y = 32, anchor = "center",
          visible = false },
        textButton("BUTTON_ADD", 100, 510, "BUTTON_ADD"),
        textButton("BUTTON_REMOVE", 260, 510, "BUTTON_REMOVE"),
        textButton("BUTTON_OK", 420, 510, "BUTTON_OK"),
    },
}
