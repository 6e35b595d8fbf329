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
