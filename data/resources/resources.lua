-- The resource list of the project data (written by tools/gen-resource-data.py).
resourceList = {
    builtForWidth = 1024,
    builtForHeight = 768,
    ["images/logo.png"] = { class = "Image", id = "logo", sections = "demo" },
    ["images/tiles.png"] = { class = "Image", id = "tiles", cols = 2, rows = 2, sections = "demo" },
    logoMask = { class = "Mask", id = "logo", alphaMask = "images/logo.png", hitMaskThreshold = 0.5,
                 sections = "masks" },
    ["fonts/pixel.lua"] = { class = "Font", id = "pixel", sections = "demo|ui" },
    -- A game figure: its base image, its walk, and its walk facing right.
    ["images/nurse.png"] = { class = "Image", id = "nurse", sections = "figures" },
    ["images/nurse_walk.png"] = { class = "Image", id = "nurse_walk", sections = "figures" },
    ["images/nurse_walk_right.png"] = { class = "Image", id = "nurse_walk_right", cols = 4, rows = 1,
                                        sections = "figures" },
    -- The swipe carousel's demo (script/swipe.lua).
    ["images/swipe_cards.png"] = { class = "Image", id = "cards", cols = 3, rows = 1, sections = "swipe" },
    ["images/swipe_left.png"] = { class = "Image", id = "arrow_left", sections = "swipe" },
    ["images/swipe_right.png"] = { class = "Image", id = "arrow_right", sections = "swipe" },
    ["images/swipe_divider.png"] = { class = "Image", id = "divider", sections = "swipe" },
    ["images/swipe_dots.png"] = { class = "Image", id = "dots", cols = 3, rows = 1, sections = "swipe" },
}
