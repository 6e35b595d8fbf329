-- The example's resources: the pixel font (its images beside its
-- description), a button and the nine pieces of the dialog's frame.
resourceList = {
    ["fonts/pixel.lua"] = { class = "Font", id = "pixel", sections = "ui" },
    ["images/button.png"] = { class = "Image", id = "button", cols = 4, rows = 1, sections = "ui" },
    ["images/dialog_tl.png"] = { class = "Image", id = "tl", sections = "ui" },
    ["images/dialog_top.png"] = { class = "Image", id = "top", sections = "ui" },
    ["images/dialog_tr.png"] = { class = "Image", id = "tr", sections = "ui" },
    ["images/dialog_left.png"] = { class = "Image", id = "left", sections = "ui" },
    ["images/dialog_centre.png"] = { class = "Image", id = "centre", sections = "ui" },
    ["images/dialog_right.png"] = { class = "Image", id = "right", sections = "ui" },
    ["images/dialog_bl.png"] = { class = "Image", id = "bl", sections = "ui" },
    ["images/dialog_bottom.png"] = { class = "Image", id = "bottom", sections = "ui" },
    ["images/dialog_br.png"] = { class = "Image", id = "br", sections = "ui" },
}
