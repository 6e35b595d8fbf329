-- The trophy room (class "TrophyScene"): the eighteen trophies on the room
-- picture "bg", each drawn from its own image (its name + ":trophy" once
-- awarded, its name + "_locked:trophy" before). Pointing at a trophy shows
-- its title and description on the bar; "%g" in a description stands for
-- the trophy's goal and "%p" for the player's progress. The art is laid out
-- for a screen 2048 units wide; the room scales it to the window.

local trophyTitles = {
    "FIRST AID", "HEART OF GOLD", "QUICK HANDS", "FULL HOUSE", "NIGHT SHIFT", "BIG EARNER",
    "STORYTELLER", "CLEAN SWEEP", "COLLECTOR", "CROWD PLEASER", "SPECIALIST", "ON TIME",
    "MARATHON", "STAR STUDENT", "PERFECT DAY", "HEAD NURSE", "SHOPPER", "HOSPITAL HERO",
}

for n, title in ipairs(trophyTitles) do
    texts["TROPHY_trophy" .. n .. "_TITLE"] = title
    texts["TROPHY_trophy" .. n .. "_DESCRIPTION"] = "GOAL: %g. SO FAR: %p."
    texts["TROPHY_trophy" .. n .. "_DESCRIPTION_ACHIEVED"] = "DONE! GOAL: %g."
end
texts.TROPHY_trophy13_DESCRIPTION = "WALK %g METERS. SO FAR: %p."

-- The popup that comes in from the left as a trophy is won, over any
-- scene: its title and what was done ("%g" the goal, "%s" how far the
-- player got), short enough for its box.
for n, title in ipairs(trophyTitles) do
    texts["TROPHY_" .. n .. "_TITLE"] = title
    texts["TROPHY_" .. n .. "_DESCRIPTION_ACHIEVED"] = "TROPHY WON! GOAL: %g."
end
texts.TROPHY_13_DESCRIPTION_ACHIEVED = "YOU WALKED %s METERS!"

-- The heroine's walk counts towards the walking trophy in meters of this
-- many of the rooms' units (she is about 180 high).
pixelsPerMeter = 100

-- Six trophies a row, three rows, on the room picture (2048 x 1200).
local trophies = {}
for n = 1, #trophyTitles do
    local column, row = (n - 1) % 6, math.floor((n - 1) / 6)
    trophies[n] = { name = "trophy" .. n, x = 180 + column * 300, y = 60 + row * 360 }
end

scenes.trophies = {
    class = "TrophyScene",
    objects = trophies,
    components = {
        { class = "Sprite", name = "bg", image = "room:trophy" },
        { class = "Sprite", name = "bar", image = "bar:trophy", anchor = "center" },
        { class = "Label", name = "box_header", font = "pixel:ui", textScale = 28, anchor = "center",
          align = "center" },
        { class = "Label", name = "box_text", font = "pixel:ui", textScale = 18, anchor = "center",
          align = "center" },
        { class = "Button", name = "back", image = "back:trophy", anchor = "topRight", y = 20 },
    },
}
