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
