-- The example's resources: the pixel font (its images beside its
-- description), the widgets' images and the click sound.
resourceList = {
    ["fonts/pixel.lua"] = { class = "Font", id = "pixel", sections = "ui" },
    ["images/button.png"] = { class = "Image", id = "button", cols = 4, rows = 1, sections = "ui" },
    ["images/check.png"] = { class = "Image", id = "check", cols = 8, rows = 1, sections = "ui" },
    ["images/web.png"] = { class = "Image", id = "web", cols = 4, rows = 1, sections = "ui" },
    ["images/track.png"] = { class = "Image", id = "track", sections = "ui" },
    ["images/knob.png"] = { class = "Image", id = "knob", cols = 4, rows = 1, sections = "ui" },
    ["images/dialog_tl.png"] = { class = "Image", id = "tl", sections = "ui" },
    ["images/dialog_top.png"] = { class = "Image", id = "top", sections = "ui" },
    ["images/dialog_tr.png"] = { class = "Image", id = "tr", sections = "ui" },
    ["images/dialog_left.png"] = { class = "Image", id = "left", sections = "ui" },
    ["images/dialog_centre.png"] = { class = "Image", id = "centre", sections = "ui" },
    ["images/dialog_right.png"] = { class = "Image", id = "right", sections = "ui" },
    ["images/dialog_bl.png"] = { class = "Image", id = "bl", sections = "ui" },
    ["images/dialog_bottom.png"] = { class = "Image", id = "bottom", sections = "ui" },
    ["images/dialog_br.png"] = { class = "Image", id = "br", sections = "ui" },
    ["images/cards.png"] = { class = "Image", id = "cards", cols = 3, rows = 1, sections = "swipe" },
    ["images/arrow_left.png"] = { class = "Image", id = "arrow_left", sections = "swipe" },
    ["images/arrow_right.png"] = { class = "Image", id = "arrow_right", sections = "swipe" },
    ["images/divider.png"] = { class = "Image", id = "divider", sections = "swipe" },
    ["sounds/click.wav"] = { class = "Sound", id = "click", sections = "game" },
}
