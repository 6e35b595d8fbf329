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

-- The finale's end panel, which fades in once the credits after the game's
-- last shift have scrolled to their end: a card with the line that the game
-- is won, the heroine, and CONTINUE (the like and share buttons only while
-- "doFacebook" is on). The card stands in the middle of the screen.
texts.CREDITS_END_TEXT = "YOU HAVE PLAYED EVERY SHIFT!"
texts.CREDITS_SHARE = "SHARE"
texts.CREDITS_LIKE = "LIKE"
local function endPanelButton(name, textId, x)
    return { class = "Button", name = name, image = "button_wide:default", x = x, y = 150, anchor = "center",
             downScale = 0.95,
             label = { font = "pixel:ui", textId = textId, textScale = 28, color0 = { r = 1, g = 1, b = 1 } } }
end
dialogs.credits.kader = { class = "Sprite", name = "kader", draw = "color", size = { 640, 400 }, anchor = "center",
                          color = uiStyle.paper }
dialogs.credits.end_text = { class = "Label", name = "end_text", font = "pixel:ui", textId = "CREDITS_END_TEXT",
                             textScale = 24, y = -160, anchor = "center", align = "center", color0 = uiStyle.ink,
                             alpha1 = 0 }
dialogs.credits.facebook_post = { class = "Sprite", name = "facebook_post", image = "heroine:map_overlay", y = 90,
                                  anchor = "bottom", scale = 0.5 }
dialogs.credits.button_continue = endPanelButton("button_continue", "BUTTON_CONTINUE", 0)
dialogs.credits.button_like = endPanelButton("button_like", "CREDITS_LIKE", -170)
dialogs.credits.button_share = endPanelButton("button_share", "CREDITS_SHARE", 170)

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
              color0 = ink, alpha1 = 0 }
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
    class = "SettingsDialog", draw = "color", size = { 560, 520 }, scale = 0.7, color = paper, doDarkenBackground = false,
    modal = false,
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

-- "playmusic", once the whole game is played: four songs, each a button
-- with its name; the song playing is marked by the gold bar at its
-- button's left and named under the buttons ("SONG_NONE" while the game's
-- own music plays).
texts.BUTTON_PLAYMUSIC = "MUSIC"
texts.PLAYMUSIC = "PLAY A SONG"
texts.SONG_PLAYING = "NOW PLAYING: %s"
texts.SONG_NONE = "CLICK A SONG TO PLAY IT"
local songNames = { "FUNERAL MARCH", "HEARTS WALTZ", "ALL THINGS PASS", "IT GETS BETTER" }
local songs = {}
for n = 1, 4 do
    texts["SONG_" .. n] = songNames[n]
    songs[n] = { class = "Button", name = "song" .. n .. "_button", image = "button_wide:default", x = 230,
                 y = 40 + n * 72, anchor = "center", downScale = 0.95,
                 label = { font = "pixel:ui", textId = "SONG_" .. n, textScale = 24, color0 = { r = 1, g = 1, b = 1 } } }
end
dialogs.playmusic = {
    class = "PlayMusicDialog", draw = "color", size = { 460, 460 }, scale = 0.85, color = paper, doDarkenBackground = false,
    modal = false,
    components = { pageLabel("header", "PLAYMUSIC", 230, 20, 32), songs[1], songs[2], songs[3], songs[4],
                   { class = "Sprite", name = "playing_mark", draw = "color", size = { 14, 40 }, x = 22, y = 112,
                     anchor = "center", color = { r = 0.95, g = 0.75, b = 0.2 }, visible = false },
                   pageLabel("playing", "SONG_NONE", 230, 400, 18) },
}
dialogs.playmusic.components[7].anchor = "top"
dialogs.playmusic.components[1].anchor = "top"

-- "howtoplay": the help page, a list that scrolls by dragging, by the wheel
-- and by its scroll bar down the page's right edge: the arrows at the ends
-- of its track step it, a click on the track or a drag of the knob takes it
-- there; each item ("howtoplay_item") is a header, a picture ("n:help") and
-- a text under it, "HOWTOPLAY_n_HEADER" and "HOWTOPLAY_n".
texts.BUTTON_HOWTOPLAY = "HOW TO PLAY"
local help = {
    { "PATIENTS", "PATIENTS COME IN AND WAIT ON THE CHAIRS. CLICK ONE TO PICK HER." },
    { "TREATMENT", "THEN CLICK THE STATION SHE NEEDS: SHE WALKS OVER AND WAITS THERE." },
    { "THE HEROINE", "CLICK HER AT THE STATION: THE HEROINE COMES AND TREATS HER." },
    { "REQUESTS", "THE BALLOON OVER A PATIENT SHOWS WHAT SHE NEEDS NEXT." },
    { "THE TRAY", "CLICK A DISPENSER FOR WATER OR PILLS: THEY GO ON THE HEROINE'S TRAY. A CLICK ON THE STATION HANDS THEM OVER." },
    { "CHECKOUT", "A PATIENT WHO IS DONE WALKS TO THE DESK. CLICK THE DESK: THE HEROINE CHECKS HER OUT AND SHE PAYS." },
    { "HEARTS", "HEARTS SHOW HOW HAPPY A PATIENT IS. WAITING LONG COSTS HEARTS, QUICK CARE KEEPS THEM." },
    { "STARS", "EVERY PATIENT BRINGS POINTS. REACH THE SCORE BAR'S STARS BEFORE THE SHIFT ENDS." },
    { "A TIRED HEROINE", "RUNNING ABOUT WEARS HER OUT. PLAN HER WAY SO THAT SHE WALKS LESS." },
    { "THE CREAM", "SOME TREATMENTS ARE SMALL GAMES: HOLD THE BUTTON AND BRUSH THE CREAM OVER THE RASH." },
    { "GESTURES", "AT THE COUCH, DRAG ALONG THE ARROW, THEN ROUND THE CIRCLE. QUICK HANDS EARN A BONUS." },
    { "CHALLENGES", "SOME DAYS BRING A CHALLENGE, LIKE FINDING THE LOST TEDDIES. WIN IT FOR A REWARD." },
    { "THE SHOP", "SPEND YOUR MONEY IN THE SHOP ON BETTER FURNITURE FOR THE ROOM." },
    { "THE MAP", "EACH DAY WON OPENS THE NEXT ON THE MAP. PLAY A DAY AGAIN FOR MORE STARS." },
}
for n, item in ipairs(help) do
    texts["HOWTOPLAY_" .. n .. "_HEADER"] = item[1]
    texts["HOWTOPLAY_" .. n] = item[2]
end

blueprints.howtoplay_item = { class = "Sprite", children = {
    { class = "Label", name = "header", font = "pixel:ui", textScale = 24, anchor = "top", color0 = ink, alpha1 = 0 },
    { class = "Sprite", name = "image", y = 28, anchor = "top" },
    { class = "Label", name = "text", font = "pixel:ui", textScale = 18, anchor = "top", align = "center",
      wrapStyle = "word", color0 = ink, alpha1 = 0 },
} }
dialogs.howtoplay = {
    class = "HowToPlayDialog", draw = "color", size = { 480, 768 }, scale = 0.8, color = paper,
    doDarkenBackground = false, modal = false,
    components = { { class = "ScrollPanel", name = "scroll", width = 480, height = 768, contentClipping = true,
        -- The track's height follows the page's (HowToPlayDialog).
        verticalScroll = { class = "Slider", name = "scroll_bar", vertical = true, draw = "color", size = { 40, 600 },
                           color = { r = 0.85, g = 0.8, b = 0.68 },
                           button = { class = "Button", name = "knob", image = "scroll_knob:help", anchor = "center" },
                           decButton = { class = "Button", name = "up", image = "scroll_up:help" },
                           incButton = { class = "Button", name = "down", image = "scroll_down:help" } } } },
}

-- "whoiswho": the characters' gallery, drawn at half size (its units are
-- those of a page twice as large). The pages are drawn small enough that
-- the panel beside them keeps its close button on the screen. Each entry of "who" is a portrait with its
-- short name; a click on one sends the rows to the edges and shows her
-- picture and texts ("WHOISWHO_<id>_NAME", "_FUNCTION", "_PERSONALITY1" to
-- "_PERSONALITY3", "_HISTORY", "_EXTRA") over "back".
texts.BUTTON_WHOISWHO = "WHO IS WHO"
texts.WHOISWHO = "WHO IS WHO"
texts.WHOISWHO_HINT = "CLICK A PORTRAIT"
setups.txt_small = { font = "pixel:ui", align = "center" }
local characters = {
    { "ilvara", "ILVARA", "NURSE", "KIND", "QUICK ON HER FEET", "NEVER FORGETS A FACE",
      "SHE GREW UP ABOVE HER MOTHER'S PHARMACY AND KNEW EVERY PILL BY ITS COLOUR AT SIX.",
      "LOVES: A CUP OF TEA AFTER THE LAST PATIENT." },
    { "ruth", "RUTH", "RESIDENT DOCTOR", "CALM", "A PATIENT TEACHER", "WEARS HER STETHOSCOPE",
      "SHE EXPLAINS EACH NEW TREATMENT ONCE, THEN TRUSTS YOU WITH IT.", "LOVES: CROSSWORDS." },
    { "di", "DI", "WARD PATIENT", "DREAMY", "WATCHES THE WINDOW", "WORRIES WHEN LEFT ALONE",
      "DI WAITS BY THE WARD'S WINDOW AND COUNTS THE BIRDS GOING BY.", "LOVES: A VISIT." },
    { "eve", "EVE", "WARD PATIENT", "CHATTY", "CURIOUS", "BRAVE ABOUT X-RAYS",
      "EVE COMES FOR HER X-RAYS AND ASKS TO SEE EVERY PICTURE.", "LOVES: HER OWN BENCH." },
    { "ann", "ANN", "PATIENT", "PUNCTUAL", "TIDY", "A LITTLE IMPATIENT",
      "ANN IS ALWAYS FIRST IN THE QUEUE AND WANTS TO BE FIRST OUT.", "LOVES: A FREE CHAIR." },
    { "bo", "BO", "PATIENT", "SHY", "POLITE", "HATES WAITING ROOMS",
      "BO WOULD RATHER BE FISHING, BUT HIS KNEE SAYS OTHERWISE.", "LOVES: QUICK CARE." },
    { "joy", "JOY", "ENTERTAINER", "CHEERFUL", "LOUD", "JUGGLES ANYTHING",
      "JOY KEEPS THE WAITING ROOM SMILING WITH HER SONGS AND TRICKS.", "LOVES: APPLAUSE." },
}
local suffixes = { "_SHORTNAME", "_FUNCTION", "_PERSONALITY1", "_PERSONALITY2", "_PERSONALITY3", "_HISTORY", "_EXTRA" }
local who = {}
for k, c in ipairs(characters) do
    local id = c[1]
    who[k] = { id = id, image = "who_" .. id .. ":whoiswho" }
    texts["WHOISWHO_" .. id .. "_NAME"] = c[2]
    for i, suffix in ipairs(suffixes) do texts["WHOISWHO_" .. id .. suffix] = c[i + 1] end
end

local white = { r = 1, g = 1, b = 1 }
-- The card: the name and the function (two lines at most) beside the
-- picture, the traits (a line each), the story (five lines at most) and what
-- she loves (two) below it; a longer text needs the labels under it moved
-- down, or lines run into each other.
local function detail(name, x, y, scale, width)
    local label = pageLabel(name, nil, x, y, scale)
    label.maxWidth, label.wrapStyle = width, "word"
    return label
end
local night = { r = 0.16, g = 0.22, b = 0.32 }
dialogs.whoiswho = {
    class = "WhoIsWhoDialog", draw = "color", size = { 780, 1536 }, scale = 0.5, color = night,
    doDarkenBackground = false, modal = false, who = who,
    components = {
        -- The page's colour reaches past its top and bottom: drawn narrower
        -- than the window's height (beside the menu's panel in a 4:3
        -- window), it still spans the window from top to bottom.
        { class = "Sprite", name = "column", draw = "color", y = -768, size = { 780, 3072 }, color = night },
        { class = "Label", name = "header", font = "pixel:ui", textId = "WHOISWHO", textScale = 72, x = 390, y = 200,
          anchor = "top", color0 = white },
        { class = "Label", name = "hint", font = "pixel:ui", textId = "WHOISWHO_HINT", textScale = 40, x = 390,
          y = 300, anchor = "top", color0 = white },
        -- The card, between the rows sent to the page's top and bottom.
        { class = "Sprite", name = "back", draw = "color", x = 30, y = 210, size = { 720, 950 }, color = paper,
          alpha = 0 },
        { class = "Sprite", name = "character", x = 200, y = 250, anchor = "top", scale = 2 },
        detail("name", 380, 250, 56, 350), detail("function", 380, 340, 36, 350),
        detail("personality1", 70, 560, 32, 640), detail("personality2", 70, 616, 32, 640),
        detail("personality3", 70, 672, 32, 640),
        detail("history", 70, 770, 32, 640), detail("extra", 70, 1040, 32, 640),
    },
}
