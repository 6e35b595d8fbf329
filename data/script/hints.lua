-- The hint dialog ("hint"): a note with a header, the hint's text and, for
-- tips, an OK button. The episode map points it at the first challenge day
-- (its message is the text "ChallengeIntroduction"). It is laid out in the
-- units of the map's pages, which the map draws at half size.

texts.HINT_TIP = "TIP"
texts.HINT_INSTRUCTION = "NEW!"
texts.ChallengeIntroduction = "A CHALLENGE DAY! PLAY IT FOR DIAMONDS."
-- The tips of the automatic hints in a shift, each shown until it has been
-- read once: a product on the tray that no waiting patient needs, and a
-- full tray.
texts.WrongItemOnTray = "NOBODY NEEDS THIS. CLICK IT ON THE TRAY TO THROW IT AWAY."
texts.TrayFull = "THE TRAY IS FULL. BRING THE PATIENTS WHAT THEY NEED FIRST."

local ink = { r = 0.1, g = 0.12, b = 0.18 }

-- The window is as high as its text plus 350 (and the button's height plus
-- 30 for a tip), the button 180 above its bottom edge; its frame is painted
-- from the pieces "border_hint_*" of the section "hint", and the corner
-- that points at the day carries the arrow.
dialogs.hint = {
    class = "HintDialog", size = { 760, 300 },
    painter = { class = "DialogPainter", section = "hint",
                images = { "border_hint_top_left", "border_hint_top", "border_hint_top_right", "border_hint_left",
                           "border_hint_center", "border_hint_right", "border_hint_bot_left", "border_hint_bot",
                           "border_hint_bot_right" } },
    components = {
        -- Both without the font's outline, which would fill the letters in
        -- at the half size the map draws them (smaller in a wide window).
        { class = "Label", name = "TIP_HEADER", font = "pixel:ui", textScale = 48, x = 380, y = 70, anchor = "top",
          align = "center", color0 = { r = 0.75, g = 0.2, b = 0.2 }, alpha1 = 0 },
        { class = "Label", name = "TIP_TEXT", font = "pixel:ui", textScale = 36, x = 380, y = 150, anchor = "top",
          wrapStyle = "word", align = "center", maxWidth = 500, color0 = ink, alpha1 = 0 },
        { class = "Button", name = "button_ok", x = 380, y = 210, anchor = "top", downScale = 0.9,
          label = { font = "pixel:ui", textId = "BUTTON_OK", textScale = 40, color0 = ink, alpha1 = 0 } },
    },
}
