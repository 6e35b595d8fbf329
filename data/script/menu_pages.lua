-- The pages the menu opens on the map. "credits": the names scroll up over
-- the map's overlay, the overlay's logo travelling in above them; a click
-- ends them (so does their end), and the map's controls come back. Section
-- i's header is "CREDITS"i, its names "CREDITS"i"_"j.
texts.BUTTON_CREDITS = "CREDITS"
texts.BUTTON_CONTINUE = "CONTINUE"
texts.CREDITS1 = "KESH HOSPITAL"
texts.CREDITS1_0 = "A GAME OF SHIFTS AND SMILES"
texts.CREDITS2 = "MADE BY"
texts.CREDITS2_0 = "THE KESH TEAM"
texts.CREDITS3 = "PICTURES, FONTS AND SOUNDS"
texts.CREDITS3_0 = "DRAWN AND PLAYED BY OUR OWN TOOLS"
texts.CREDITS4 = "ON SHIFT"
texts.CREDITS4_0 = "THE HEROINE"
texts.CREDITS4_1 = "AND YOU"
texts.CREDITS_THANKS_1 = "THANK YOU FOR PLAYING!"
texts.CREDITS_THANKS_2 = "SEE YOU ON THE NEXT SHIFT"

dialogs.credits = {
    class = "CreditsDialog", size = { 1024, 768 },
    startSpacing = 40, preNameSpacing = 40, nameSpacing = 34, postNameSpacing = 80, postHeadSpacing = 60,
    startDelay = 500, endDelay = 2000,
    topHeaderSetup = { textScale = 40 }, headerSetup = { textScale = 32 }, nameSetup = { textScale = 24 },
    -- The game played through: larger headers.
    allDoneTopHeaderSetup = { textScale = 48 }, allDoneHeaderSetup = { textScale = 36 }, allDoneNameSetup = { textScale = 24 },
    components = {
        -- As wide and high as the screen: the labels off it are hidden.
        { class = "ScrollPanel", name = "labels", width = 1024, height = 768, contentClipping = false },
        { class = "Label", name = "version", font = "pixel:ui", textScale = 16, x = 500, y = 760, anchor = "bottomRight",
          color0 = { r = 1, g = 1, b = 1 } },
    },
}

-- "settings": full screen, the hints, the volumes of the music and of the
-- effects (a sample plays while the effects knob is held), and, outside a
-- shift, the difficulty. Each change is kept at once.
texts.BUTTON_SETTINGS = "SETTINGS"
texts.SETTINGS = "SETTINGS"
texts.SETTINGS_FULLSCREEN = "FULL SCREEN"
texts.SETTINGS_HINTS = "SHOW HINTS"
texts.SETTINGS_MUSIC = "MUSIC"
texts.SETTINGS_SOUND = "SOUND"

local ink, paper = uiStyle.ink, uiStyle.paper

local function pageLabel(name, textId, x, y, scale)
    return { class = "Label", name = name, font = "pixel:ui", textId = textId, textScale = scale or 24, x = x, y = y,
              color0 = ink }
end

-- A switch (the profiles' tick box) with its label to its right.
local function tickBox(name, textId, x, y)
    return { class = "Switch", name = name, image = "difficulty:profiles", x = x, y = y },
           pageLabel("label_" .. name, textId, x + 52, y + 10)
end

-- A volume slider: its track, its green fill up to the knob, its knob.
local function volume(name, fill, x, y)
    return { class = "Slider", name = name, draw = "color", size = { 400, 24 }, x = x, y = y,
             color = { r = 0.55, g = 0.55, b = 0.6 }, minX = 0, minY = 12, maxX = 400, maxY = 12,
             button = "badge:map" },
           { class = "Sprite", name = fill, draw = "color", size = { 400, 24 }, color = { r = 0.3, g = 0.7, b = 0.35 } }
end

local fullscreen, fullscreenLabel = tickBox("switch_fullscreen", "SETTINGS_FULLSCREEN", 60, 80)
local hints, hintsLabel = tickBox("switch_showhints", "SETTINGS_HINTS", 60, 140)
local music, musicFill = volume("slider_musicvol", "slider_back_1", 80, 250)
local sound, soundFill = volume("slider_fxvol", "slider_back_2", 80, 340)
local d0, d0Label = tickBox("d0", "DIFFICULTY_EASY", 40, 440)
local d1, d1Label = tickBox("d1", "DIFFICULTY_MEDIUM", 200, 440)
local d2, d2Label = tickBox("d2", "DIFFICULTY_HARD", 390, 440)
for _, switch in ipairs({ d0, d1, d2 }) do switch.group = 1 end

dialogs.settings = {
    class = "SettingsDialog", draw = "color", size = { 560, 520 }, color = paper, doDarkenBackground = false, modal = false,
    components = {
        pageLabel("header", "SETTINGS", 280, 20, 32),
        fullscreen, fullscreenLabel, hints, hintsLabel,
        pageLabel("music", "SETTINGS_MUSIC", 60, 210), music, musicFill,
        pageLabel("sound", "SETTINGS_SOUND", 60, 300), sound, soundFill,
        { class = "Sprite", name = "diff", children = {
            pageLabel("difficulty", "DIFFICULTY", 40, 400, 20), d0, d0Label, d1, d1Label, d2, d2Label } },
    },
}
dialogs.settings.components[1].anchor = "top"

-- "playmusic", once the whole game is played: four songs, each a button.
texts.BUTTON_PLAYMUSIC = "MUSIC"
texts.PLAYMUSIC = "PLAY A SONG"
local songs = {}
for n = 1, 4 do
    texts["SONG_" .. n] = "SONG " .. n
    songs[n] = { class = "Button", name = "song" .. n .. "_button", image = "button_wide:default", x = 230,
                 y = 60 + n * 80, anchor = "center", downScale = 0.95,
                 label = { font = "pixel:ui", textId = "SONG_" .. n, textScale = 28, color0 = { r = 1, g = 1, b = 1 } } }
end
dialogs.playmusic = {
    class = "PlayMusicDialog", draw = "color", size = { 460, 460 }, color = paper, doDarkenBackground = false, modal = false,
    components = { pageLabel("header", "PLAYMUSIC", 230, 20, 32), songs[1], songs[2], songs[3], songs[4] },
}
dialogs.playmusic.components[1].anchor = "top"
