-- The scene in which a shift is played: it runs the room's scripts and
-- builds the level from the global "levelDesc". Its bar holds the
-- heroine's tray, the menu button, the score bar with its three stars and their scores, the clock
-- and the shift's number and score; the level lays it out along the bottom
-- of the window, or at its left side when the window is wide, and adds the
-- story's skip button and the click-to-continue label from the blueprints
-- below.
-- (The pixel font has capitals, digits and some punctuation.)

texts.BUTTON_MENU = "MENU"
texts.BUTTON_SKIP = "SKIP"
texts.CLICK_TO_CONTINUE = "CLICK TO CONTINUE"
-- The bar names the day the shift plays, counted on over the episodes as
-- the map numbers them (day 1 of episode 2 is day 11).
texts.EPISODE = "DAY"
texts.CHALLENGE = "CHALLENGE"
texts.SCORE = "SCORE"
texts.MONEY_1STAR_REACHED = "STAR 1"
texts.MONEY_2STAR_REACHED = "STAR 2"
texts.MONEY_3STAR_REACHED = "STAR 3"
-- The text that introduces a dispenser, and the checkout's combos.
texts.NEW_PRODUCT = "NEW PRODUCT"
texts.CHECKOUT_COMBO = "COMBO"
texts.CHECKOUT_COMBO_FMT = "+%s"
texts.GOLD_COMBO = "GOLD COMBO"
texts.GOLD_COMBO_FMT = "+%s"
-- The floaters of the quick bonuses in every room: a patient sent on soon
-- after she sat down, and a step begun soon after she arrived.
texts.QUICK_ASSIGN_BONUS = "QUICK: ONE MORE HEART!"
texts.DOUBLE_HEART_BONUS = "QUICK: TWO HEARTS!"
texts.TREATMENT_CHAIN_BONUS = "IN A ROW!"

local ink = { r = 0.95, g = 0.95, b = 0.9 }
local function text(name, size, id)
    return { class = "Label", name = name, font = "pixel:ui", textId = id, textScale = size, color0 = ink }
end

-- The challenge bar at the top right: the round button (its target) in the
-- middle of the green fill's track, the drawer with the challenge's icon
-- and text sliding out from under it to the left (it waits off the canvas
-- at the right while closed); a click on the button, or on the open
-- drawer, opens or closes it.
local challengeBar = {
    class = "ChallengeBar", name = "challenge_bar", x = 1900, y = 110,
    openX = -760, closedX = 180, radius = 87, arc = 4.1887902,
    children = {
        { class = "Button", name = "slider", image = "challenge_drawer:game", x = 180, y = -55,
          children = {
              { class = "Sprite", name = "icon", x = 70, y = 55, anchor = "center" },
              -- Two lines at most between the icon and the round button, without
              -- the font's outline, which would fill the letters in.
              { class = "Label", name = "text", font = "pixel:ui", textScale = 28, x = 125, y = 55,
                anchor = "left", wrapStyle = "word", maxWidth = 500, color0 = { r = 0.15, g = 0.2, b = 0.4 }, alpha1 = 0 },
          } },
        { class = "Sprite", name = "gutter", image = "challenge_gutter:game", anchor = "center" },
        { class = "ThresholdSprite", name = "bar", image = "challenge_fill:game", anchor = "center",
          thresholdMask = "challenge_fill_mask:game" },
        { class = "Button", name = "circle", image = "challenge_circle:game", anchor = "center", downScale = 0.95 },
    },
}

scenes.game = {
    class = "GameScene",
    guiHud = { class = "Sprite", name = "hud", children = { challengeBar } },
    guiBar = {
        class = "Sprite", name = "bar",
        children = {
            -- The heroine's tray, which the level places over the bar.
            { class = "Tray", name = "tray" },
            -- The score gauge fills its dark track (the level gives the
            -- track the gauge's place and size).
            { class = "Sprite", name = "score_track", draw = "color", size = { 40, 420 },
              color = { r = 0.12, g = 0.14, b = 0.28 } },
            { class = "Sprite", name = "score_bar" },
            { class = "Sprite", name = "clock_frame", image = "gui_clock:game", anchor = "center" },
            { class = "Sprite", name = "clock_pointer_shadow", image = "gui_clock_hand:game", anchor = "bottom",
              alpha = 0.4 },
            { class = "Sprite", name = "clock_pointer", image = "gui_clock_hand:game", anchor = "bottom" },
            text("episode_text", 28), text("episode_value", 36),
            text("score_text", 28, "SCORE"), text("score_value", 36),
            { class = "Sprite", name = "1star_indicator" },
            { class = "Sprite", name = "2star_indicator" },
            { class = "Sprite", name = "3star_indicator" },
            text("1star_score", 24), text("2star_score", 24), text("3star_score", 24),
            -- Small enough to end left of the tray, which the bottom
            -- arrangement places 104 units right of the button.
            { class = "Button", name = "menu", downScale = 0.9,
              label = { font = "pixel:ui", textId = "BUTTON_MENU", textScale = 28, color0 = ink } },
        },
    },
}

-- The shop before a shift (every shift but the first): a bar with the
-- shift's number, the player's money and START, which begins the shift,
-- and the banner that says what to do; the level lays the bar out along the
-- bottom of the window, or down its left side when the window is wide (the
-- bar's picture is as high as that column is wide: along the bottom only
-- its top shows). The room's items on sale carry an outline and a price
-- tag; a click on an item's outline opens "shop_item", which offers the
-- item's next choice with BUY and CLOSE.
texts.SHOP_START = "START"
texts.SHOP_MONEY = "MONEY"
texts.SHOP_MODE = "SHOP: CLICK AN ITEM TO BUY IT"
texts.BUTTON_BUY = "BUY"
texts.BUTTON_CLOSE = "CLOSE"
texts.SHOP_bed_blue_TITLE = "A BLUE BED"
texts.SHOP_bed_blue_DESCRIPTION = "SOFT AND CLEAN, IN BLUE."

-- Dark on the yellow banner, without the font's outline.
local banner = text("shop_mode_text", 24, "SHOP_MODE")
banner.x, banner.y, banner.anchor, banner.color0, banner.alpha1 = 320, 32, "center", { r = 0.2, g = 0.15, b = 0.05 }, 0
scenes.game.shopBar = {
    class = "Sprite", name = "shop",
    children = {
        { class = "Sprite", name = "shop_gui" },
        { class = "Sprite", name = "shop_mode", children = { banner } },
        -- Captions small enough for the column at the side ("CHALLENGE").
        text("shop_money_text", 24, "SHOP_MONEY"), text("shop_money", 36),
        text("episode_shop_text", 24), text("episode_shop_value", 36),
        { class = "Button", name = "shop_continue", downScale = 0.9,
          label = { font = "pixel:ui", textId = "SHOP_START", textScale = 40, color0 = ink } },
    },
}

-- The price on an item's tag, in the middle of it: the tag hangs by the
-- middle of its left edge, where its children's places start.
setups.txt_price_label = { font = "pixel:ui", textScale = 28, x = 60, y = 0, anchor = "center", align = "center",
                           color0 = { r = 1, g = 1, b = 1 } }

local paper, dark = { r = 0.95, g = 0.92, b = 0.8 }, { r = 0.1, g = 0.12, b = 0.18 }
local function shopButton(name, x, textId)
    return { class = "Button", name = name, x = x, y = 380, anchor = "top", downScale = 0.9,
             label = { font = "pixel:ui", textId = textId, textScale = 36, color0 = { r = 0.75, g = 0.2, b = 0.2 } } }
end
-- The item's picture stands in the middle of its place at the top
-- ("centerItem": at 475, 398 of "contents", which lies so that this is the
-- place's middle), with a sparkle now and then at one of its points (on the
-- mattress and beside the bed's top: a sparkle brightens what it is over).
-- Its texts are dark ink on the paper without the font's outline, which is
-- as dark and would fill their letters in.
dialogs.shop_item = {
    class = "ShopItemDialog", draw = "color", size = { 520, 460 }, autoCenter = true, color = paper,
    centerItem = true,
    contents = { bed_blue = { { class = "Sprite", shopItem = true },
                              sparkles = { { 400, 395 }, { 520, 390 }, { 575, 330 }, { 380, 330 } } } },
    components = {
        { class = "Sprite", name = "contents", x = 260 - 475, y = 180 - 398 },
        { class = "Label", name = "header_text", font = "pixel:ui", textScale = 32, x = 260, y = 24, anchor = "top",
          align = "center", color0 = dark, alpha1 = 0 },
        { class = "Label", name = "desc_text", font = "pixel:ui", textScale = 20, x = 260, y = 270, anchor = "top",
          align = "center", color0 = dark, alpha1 = 0 },
        { class = "Label", name = "buy_text", font = "pixel:ui", textScale = 40, x = 260, y = 310, anchor = "top",
          align = "center", color0 = dark, alpha1 = 0 },
        shopButton("button_buy", 150, "BUTTON_BUY"),
        shopButton("button_close", 370, "BUTTON_CLOSE"),
    },
}

-- Shown while the story may be skipped; the level fades it in and out. Its
-- plate carries a fast-forward sign at the right, its text stands left of it.
blueprints.skip_story = {
    class = "Button", name = "skip_story", image = "skip_button:game", anchor = "bottomRight", downScale = 0.9,
    label = { font = "pixel:ui", textId = "BUTTON_SKIP", textScale = 28, x = -28, color0 = ink },
}

-- Shown when the story waits for a click; hidden until then.
blueprints.click_to_continue = {
    class = "Label", font = "pixel:ui", textId = "CLICK_TO_CONTINUE", textScale = 24,
    anchor = "bottom", align = "center", alpha = 0, color0 = ink,
}

-- The floaters over the room (scores, combos, the stars reached): large
-- enough to read, white over the font's dark outline.
floaters = { generic = { textScale = 44 } }

-- What every shift level does unless its room's script says otherwise:
-- it names no hero beyond the node "hero", and does nothing when it is
-- initialised, when its shift starts, when a trigger fires, and when its
-- sounds are stopped.
local shift = getClass("GameLevel")
function shift:resolveActor(id) return nil end
function shift:onLevelInitialized() end
function shift:onProductsInitialized() end
function shift:onShiftStarted() end
function shift:fireTrigger(name, entry) end

-- The heroine's step before her work at the checkout desk: the desk makes
-- it with her place at the desk ("positionLock"); it ends at once.
defineClass("SetTask", "Task")

-- A call task runs its function when it starts (the game gives its own
-- calls their function this way too).
local call = getClass("CallTask")
function call:start()
    if self.func then self.func() end
end
function shift:stopAllSoundLoops() end

-- How long a product takes to fly onto the heroine's tray (ms).
globalThrowDuration = 600

-- A room's trigger "patient": a patient of the kind it names comes in at
-- the room's door (one drawn by the level's "patientChances" where the
-- kind is none of the room's), named "patient" and her number in the room.
-- The room's table gives its script's file, the name it goes by, its kinds
-- (each with the treatments it comes for), their list as said, its
-- pictures' section and its door; a kind it does not know is said on
-- stderr once.
function bringPatientIn(level, room, entry)
    local kind = entry.kind
    room.unknown = room.unknown or {}
    if kind ~= nil and not room.kinds[kind] and not room.unknown[tostring(kind)] then
        room.unknown[tostring(kind)] = true
        io.stderr:write(room.file .. ": a trigger's kind " .. tostring(kind) .. " is no patient kind of the " ..
                        room.name .. " (" .. room.kindList .. "); one is drawn by its chances\n")
    end
    if not room.kinds[kind] then
        local total = 0
        for _, chance in pairs(level.patientChances) do total = total + chance end
        local pick = math.random() * total
        for k, chance in pairs(level.patientChances) do
            kind = k
            pick = pick - chance
            if pick < 0 then break end
        end
    end
    room.count = (room.count or 0) + 1
    local patient = level.gameLayer:addChild({ class = "Patient", name = "patient" .. room.count, x = room.door.x,
                                               y = room.door.y, section = room.section, base = "patient_" .. kind,
                                               kind = kind, clickable = true, todo = room.kinds[kind],
                                               skinTone = "light" })
    -- Her kind is her type ("traits"), which her look shows (her clothes'
    -- colour and the sign of her trouble) and the challenges that count
    -- patients by type read.
    if patient then patient.traits = kind end
end

-- What a room's dispenser does on a click: the ingredient is thrown from
-- the middle of its picture to the next free place on the heroine's tray,
-- where it then lies as a product; nothing while the tray is full.
function throwToHeroTray(dispenser, ingredient)
    local tray = level:getTray(hero)
    if not tray or tray.full then return true end
    local centre = { x = dispenser.x + dispenser.width / 2, y = dispenser.y + dispenser.height / 2 }
    tray:commitProduct(hero, ingredient, centre, dispenser)
    return true
end

-- The answer of a room's "getObjectThatCanMakeIngredient" for the hints:
-- of the dispensers named, the one whose "ingredientName" is the parts
-- asked for ("#pill", "#water"); none for anything else.
function dispenserMaking(level, names, parts)
    for _, name in ipairs(names) do
        local dispenser = level:getObject(name)
        if dispenser and dispenser.ingredientName == parts then return dispenser end
    end
    return nil
end
