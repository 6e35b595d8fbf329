-- The trophy room (class "TrophyScene"): the eighteen trophies on the room
-- picture "bg", each drawn from its own image (its name + ":trophy" once
-- awarded, its name + "_locked:trophy" before). Pointing at a trophy shows
-- its title and description on the bar; "%g" in a description stands for
-- the trophy's goal and "%p" for the player's progress. The art is laid out
-- for a screen 2048 units wide; the room scales it to the window.

-- Each trophy: its title, what the room says of it ("%g" the goal, "%p"
-- the player's progress) and what its popup says as it is won ("%g" the
-- goal, "%s" how far the player got), short enough for the popup's box.
local trophyTexts = {
    { "EPISODE 3", "FINISH EPISODE 3.", "EPISODE 3 FINISHED!" },
    { "CHALLENGER", "COMPLETE %g CHALLENGES. SO FAR: %p.", "%g CHALLENGES DONE!" },
    { "EPISODE 4", "FINISH EPISODE 4.", "EPISODE 4 FINISHED!" },
    { "EPISODE 5", "FINISH EPISODE 5.", "EPISODE 5 FINISHED!" },
    { "SHOPPER", "BUY ALL %g UPGRADES IN THE SHOP. SO FAR: %p.", "EVERY UPGRADE BOUGHT!" },
    { "QUICK HANDS", "EARN %g QUICK BONUSES. SO FAR: %p.", "%g QUICK BONUSES!" },
    { "INTUITION", "HAVE A PRODUCT ON THE TRAY BEFORE A PATIENT ASKS FOR IT.", "READY BEFORE SHE ASKED!" },
    { "EPISODE 6", "FINISH EPISODE 6.", "EPISODE 6 FINISHED!" },
    { "SPECIALIST", "MASTER %g MINIGAMES. SO FAR: %p.", "%g MINIGAMES MASTERED!" },
    { "CROWD PLEASER", "ENTERTAIN %g WAITING PATIENTS. SO FAR: %p.", "%g PATIENTS CHEERED UP!" },
    { "EPISODE 2", "FINISH EPISODE 2.", "EPISODE 2 FINISHED!" },
    { "EPISODE 1", "FINISH EPISODE 1.", "EPISODE 1 FINISHED!" },
    { "MARATHON", "WALK %g METERS. SO FAR: %p.", "YOU WALKED %s METERS!" },
    { "STAR STUDENT", "THREE STARS ON %g STORY DAYS. SO FAR: %p.", "THREE STARS ON %g DAYS!" },
    { "FULL HOUSE", "HAVE EVERY STATION AND THE DESK BUSY AT ONCE.", "EVERY STATION BUSY!" },
    { "MOUSE CATCHER", "FIND THE MOUSE ON %g DAYS. SO FAR: %p.", "%g MICE FOUND!" },
    { "COLLECTOR", "COLLECT ALL %g DIAMONDS. SO FAR: %p.", "ALL %g DIAMONDS!" },
    { "HOSPITAL HERO", "WIN EVERY OTHER TROPHY. SO FAR: %p OF %g.", "EVERY TROPHY WON!" },
}

for n, t in ipairs(trophyTexts) do
    texts["TROPHY_trophy" .. n .. "_TITLE"] = t[1]
    texts["TROPHY_trophy" .. n .. "_DESCRIPTION"] = t[2]
    texts["TROPHY_trophy" .. n .. "_DESCRIPTION_ACHIEVED"] = (t[3]:gsub("%%s", "%%p"))
    texts["TROPHY_" .. n .. "_TITLE"] = t[1]
    texts["TROPHY_" .. n .. "_DESCRIPTION_ACHIEVED"] = t[3]
end

-- The heroine's walk counts towards the walking trophy in meters of this
-- many of the rooms' units (she is about 180 high).
pixelsPerMeter = 100

-- Six trophies a row, three rows, on the room picture (2048 x 1200).
local trophies = {}
for n = 1, #trophyTexts do
    local column, row = (n - 1) % 6, math.floor((n - 1) / 6)
    trophies[n] = { name = "trophy" .. n, x = 180 + column * 300, y = 60 + row * 360 }
end

-- The room's wall fills the window behind the picture of the room, whatever
-- its shape; the bar along the bottom says what to do until a trophy is
-- pointed at, its description in two lines at most left of the way back
-- at the bar's right end.
texts.TROPHIES_HEADER = "TROPHIES"
texts.TROPHIES_HINT = "POINT AT A TROPHY TO SEE HOW TO WIN IT."
scenes.trophies = {
    class = "TrophyScene",
    objects = trophies,
    components = {
        { class = "Sprite", name = "wall", draw = "color", size = { 1024, 768 },
          color = { r = 70 / 255, g = 45 / 255, b = 30 / 255 } },
        { class = "Sprite", name = "bg", image = "room:trophy" },
        { class = "Sprite", name = "bar", image = "bar:trophy", anchor = "center" },
        { class = "Label", name = "box_header", font = "pixel:ui", textId = "TROPHIES_HEADER", textScale = 28,
          anchor = "center", align = "center" },
        { class = "Label", name = "box_text", font = "pixel:ui", textId = "TROPHIES_HINT", textScale = 18,
          anchor = "center", align = "center", maxWidth = 600, wrapStyle = "word" },
        { class = "Button", name = "back", image = "back:trophy", anchor = "topRight" },
    },
}
