-- The episode map between shifts: a carousel of the six episodes, each page
-- with its fifteen days; the corner buttons lead to the trophy room
-- ("trophy"), the diamond room ("diamond") and the overlay ("menu"), and
-- the one at the bottom left opens the endless minigame ("endless"). The
-- map is laid out for a screen 1024 units wide; its pages for 2048 x 1536
-- (the map scales them to the window's width).

for i = 1, 6 do texts["EPISODE_" .. i] = "EPISODE " .. i end
texts.LEVEL_START = "READY FOR THE SHIFT?"
texts.BUTTON_PLAY = "PLAY"
texts.BUTTON_CLOSE = "CLOSE"
texts.DIALOG_START_STORY = "WATCH THIS STORY AGAIN?"
texts.DIALOG_START_STORY_HEADER = "STORY"
texts.MEMORABLE_MOMENTS = "MEMORABLE MOMENTS"
texts.REQUEST_EMAIL = "JOIN OUR MAILING LIST:"
texts.BUTTON_ENDLESS = "BALL GAME"

-- The mailing list's page, which takes the address from the query.
requestEmailURL = "https://lists.example.com/kesh-hospital/join"

-- The room of each episode, which names its page's background: the
-- clinic, the ward, the physiotherapy department (episode 4's "physio2" is
-- the same room with its own icons and map page) and the emergency
-- department (episode 6's "emergency2" runs its script under a name of its
-- own).
roomNames = { "clinic", "ward", "physio", "physio2", "emergency", "emergency2" }

-- Shifts played in another room than their episode's: the clinic's third
-- story day is a visit to the ward.
roomNamesExeptions = {
    { episodeId = 1, shiftId = 4, roomName = "ward" },
}

local ink, paper = uiStyle.ink, uiStyle.paper
local textButton = uiStyle.textButtons(36)

-- A corner button with its badge: a disc with the number of things to
-- collect, hidden until the map shows it (the map places the buttons in
-- its top right corner). The badge sits on the button's own rim at its
-- bottom right (children stand from the button's top right corner).
local function cornerButton(name, image)
    return { class = "Button", name = name, image = image, anchor = "topRight", downScale = 0.9,
             children = {
                 { class = "Sprite", name = "collectables_left", image = "badge:map", x = -40, y = 60,
                   visible = false },
                 { class = "Label", name = "collectables_left_text", font = "pixel:ui", textScale = 20,
                   x = -24, y = 76, anchor = "center", visible = false },
             } }
end

-- Days in three rows of five on every page (page units).
local function dayRows()
    local days = {}
    for s = 1, 15 do
        local row, column = math.floor((s - 1) / 5), (s - 1) % 5
        days[s] = { x = 424 + column * 300, y = 560 + row * 300 }
    end
    return days
end

-- The first day of episode 1 carries the intro's book: a click asks whether
-- to watch the film and the heroine's arrival again.
local firstEpisodeDays = dayRows()
firstEpisodeDays[1].stories = { { x = 274, y = 560, anim = "intro_start",
                                 animFile = "script/animations/intro.lua", image = "story:map_scene" } }

local titles = {}
for i = 1, 6 do
    titles[i] = { class = "Label", name = "title" .. i, font = "pixel:ui", textId = "EPISODE_" .. i,
                  textScale = 40, anchor = "top", x = 0, y = 0, alpha = i == 1 and 1 or 0 }
end

scenes.map = {
    class = "MapScene",
    components = {
        { class = "Sprite", name = "backdrop", draw = "color", size = { 1024, 768 },
          color = { r = 0.15, g = 0.45, b = 0.3 } },
        { class = "SwipeSprite", name = "scroll", sceneWidth = 1024, buttonsX = 40, buttonsY = 384,
          leftImage = "arrow_left:swipe", rightImage = "arrow_right:swipe" },
        -- Left of the middle: the introduction of the challenge days stands
        -- at the top right, over the first row's third day.
        { class = "Sprite", name = "titlebar", x = 300, y = 24, children = titles },
        { class = "Button", name = "menu", image = "menu:map", x = 16, y = 16, downScale = 0.9 },
        cornerButton("trophy", "trophy:map"),
        cornerButton("diamond", "diamond:map"),
        -- The endless minigame (script/minigames.lua), below the days.
        textButton("endless", 145, 700, "BUTTON_ENDLESS"),
    },
    dayPositions = { firstEpisodeDays, dayRows(), dayRows(), dayRows(), dayRows(), dayRows() },
    pinPositions = {},
    -- A day's stars hang along the bottom of its disc.
    starPositions_Story = { { -50, 68, -0.35 }, { 0, 80, 0 }, { 50, 68, 0.35 } },
    starPositions_Challenge = { { 0, 76, 0 } },
    -- Called for every episode when the map is shown.
    animateEpisode = function(self, page, episode) end,
}

-- A panel with a header and one button whose click runs action(self).
local function panel(class, width, height, headerId, buttonName, buttonTextId, action)
    return {
        class = class, draw = "color", size = { width, height }, autoCenter = true, color = paper,
        components = {
            { class = "Label", name = "header", font = "pixel:ui", textId = headerId, textScale = 28,
              x = width / 2, y = 30, anchor = "top", color0 = ink, alpha1 = 0 },
            textButton(buttonName, width / 2, height - 90, buttonTextId),
        },
        handleCommand = function(self, command)
            if command == buttonName then action(self) end
        end,
    }
end

-- The level start of a day: its header with the room, the best score, the
-- three stars with their scores over a bar filled up to the best score, the
-- day's mouse and reward, and the day's goal; "PLAY" (also Return) starts
-- the shift, the cross closes it. The dialog fills it in as it shows (see
-- game/dialogs/level_start_dialog.h) and takes the size of its plate
-- "background:start_dialog". A click beside it closes it (a popup); the map
-- keeps its keys, and a click on another day opens that day's.
texts.DAY_START_HEADER = "DAY %l IN THE %r"
texts.DAY_START_CHALLENGE_HEADER = "CHALLENGE %l IN THE %r"
for e, name in ipairs({ "CLINIC", "WARD", "PHYSIO", "PHYSIO", "EMERGENCY", "EMERGENCY" }) do
    texts["ROOM_NAME" .. e] = name
end
-- The room a day is played in names it, whatever its episode (the clinic's
-- visit to the ward, the game's last day in the ward).
texts.ROOM_NAME_clinic, texts.ROOM_NAME_ward = "CLINIC", "WARD"
texts.ROOM_NAME_physio, texts.ROOM_NAME_physio2 = "PHYSIO", "PHYSIO"
texts.ROOM_NAME_emergency, texts.ROOM_NAME_emergency2 = "EMERGENCY", "EMERGENCY"
texts.START_BEST = "BEST SCORE"
texts.START_MOUSE = "MOUSE"
texts.START_REWARD = "REWARD"
for e = 1, 6 do
    for n = 1, 10 do
        texts["STORY_TEASER" .. e .. "_" .. n] = "TODAY"
        texts["STORY_TEASER" .. e .. "_" .. n .. "_TEXT"] = "SEE TO EVERY PATIENT"
    end
    for n = 1, 5 do texts["TEASER" .. e .. "_" .. n] = "CHALLENGE" end
end
-- A day with a challenge asks what its challenge asks (script/challenges.lua).

-- Dark lines on the paper go without the font's outline, which would fill
-- their letters in.
local function startLabel(name, x, y, scale, textId)
    return { class = "Label", name = name, font = "pixel:ui", textId = textId, textScale = scale, x = x, y = y,
             anchor = "center", align = "center", color0 = ink, alpha1 = 0 }
end

-- The day's name in the middle of the top, left of the close button: a
-- long one ("CHALLENGE 26 IN THE EMERGENCY") in two lines.
local startHeader = startLabel("header", 352, 56, 24)
startHeader.maxWidth, startHeader.wrapStyle = 540, "word"

local function startStar(n, x)
    return { class = "Sprite", name = n .. "star", image = "start_star:map", x = x, y = 244, anchor = "center" }
end

dialogs.levelStart = {
    class = "LevelStartDialog", autoCenter = true, modal = false, popup = true, fitToScreen = true,
    components = {
        startHeader,
        startLabel("score_title", 360, 116, 20, "START_BEST"),
        startLabel("score", 360, 160, 40),
        -- The bar's track, faint, shows the way to the stars before the bar
        -- fills it.
        { class = "Sprite", name = "bar_track", image = "start_bar:map", x = 120, y = 230, alpha = 0.25 },
        { class = "Sprite", name = "bar", image = "start_bar:map", x = 120, y = 230 },
        startStar(1, 280), startStar(2, 440), startStar(3, 600),
        startLabel("1star_value", 280, 300, 20), startLabel("2star_value", 440, 300, 20),
        startLabel("3star_value", 600, 300, 20),
        startLabel("mouse_title", 220, 366, 20, "START_MOUSE"),
        { class = "Sprite", name = "mouse", image = "start_mouse:map", x = 220, y = 424, anchor = "center" },
        startLabel("reward_title", 500, 366, 20, "START_REWARD"),
        { class = "Sprite", name = "reward", image = "start_reward:map", x = 500, y = 424, anchor = "center" },
        startLabel("teaser_title", 360, 490, 28),
        { class = "Label", name = "teaser", font = "pixel:ui", textScale = 20, x = 360, y = 530, anchor = "top",
          align = "center", wrapStyle = "word", maxWidth = 620, color0 = ink, alpha1 = 0 },
        textButton("play", 360, 600, "BUTTON_PLAY"),
        { class = "Button", name = "close", image = "button_menu-close:menu", x = 660, y = 60, anchor = "center",
          downScale = 0.9 },
    },
}

-- The overlay over the map: a band of sky over its top, the guest heroine
-- standing large at the right, the game's logo with its partners' badges at
-- the top left, and
-- on a paper plate the greeting, "CHANGE PLAYER" (the list of players,
-- script/profiles.lua) and "PLAY" (takes the overlay away); "MENU" (below
-- the last row) opens the main menu. It shows by a zoom: the sky fades in
-- while the heroine shrinks from twice her size ("transitionDuration" ms),
-- and hides by the zoom backwards. (The game has no Facebook page: the
-- overlay has no "like" button.)
texts.BUTTON_CHANGE_PLAYER = "CHANGE PLAYER"
texts.WELCOME_BACK_FMT = "WELCOME BACK, %s!"
local changePlayer = textButton("change_player", 512, 100, "BUTTON_CHANGE_PLAYER")
changePlayer.label.textScale = 28

-- The partner badges, hung under the overlay's logo.
partnerLogos = {
    { class = "Sprite", name = "partner1", image = "partner1:map_overlay", x = -30, y = 135, anchor = "center" },
    { class = "Sprite", name = "partner2", image = "partner2:map_overlay", x = 40, y = 135, anchor = "center" },
}

-- The sky is a small picture the overlay stretches over the window's width;
-- "middle", the plate, keeps its own size.
dialogs.map_overlay = {
    class = "MapOverlay", size = { 1024, 768 }, transitionDuration = 600,
    components = {
        { class = "Sprite", name = "background", image = "backdrop:map_overlay", anchor = "center",
          children = { { class = "Sprite", name = "middle", image = "plate:map_overlay", x = 0, y = -69,
                         anchor = "center" } } },
        { class = "Sprite", name = "ilvara", image = "heroine:map_overlay", x = 870, y = 740, anchor = "bottom" },
        { class = "Sprite", name = "logo", image = "logo:map_overlay", x = 124, y = 24, anchor = "top" },
        -- Small ink on the plate, without the font's dark outline, which
        -- would fill the letters in.
        { class = "Label", name = "player_name", font = "pixel:ui", textScale = 16, x = 512, y = 38,
          anchor = "top", color0 = ink, alpha1 = 0 },
        -- PLAY whole on the plate, over its bottom edge.
        changePlayer, textButton("play", 512, 154, "BUTTON_PLAY"), textButton("menu", 512, 660, "BUTTON_MENU"),
    },
}

dialogs.memorable_moments = panel("DialogEx", 600, 400, "MEMORABLE_MOMENTS", "close", "BUTTON_CLOSE",
                                  function(self) self:close() end)

-- The request for an e-mail address for the mailing list.
dialogs.request_email = {
    class = "DialogEx", draw = "color", size = { 640, 260 }, color = paper,
    components = {
        -- Ink on the paper without the font's dark outline, which would
        -- fill the letters in.
        { class = "Label", name = "header", font = "pixel:ui", textId = "REQUEST_EMAIL", textScale = 24,
          x = 320, y = 24, anchor = "top", color0 = ink, alpha1 = 0 },
        { class = "InputLabel", name = "input_email", draw = "color", size = { 560, 48 }, x = 40, y = 80,
          color = { r = 1, g = 1, b = 1 }, maxLength = 40,
          label = { class = "Label", name = "email_text", font = "pixel:ui", textScale = 24, x = 8, y = 12 } },
        textButton("ok", 200, 170, "BUTTON_OK"),
        textButton("close", 440, 170, "BUTTON_CLOSE"),
    },
}
