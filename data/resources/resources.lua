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
    -- A threshold clock: its face and the grey mask that sweeps it.
    ["images/clock_face.png"] = { class = "Image", id = "clock_face", sections = "clock" },
    clockMask = { class = "Mask", id = "clock_mask", alphaMask = "images/clock_mask.png", sections = "clock" },
    -- The swipe carousel's demo (script/swipe.lua).
    ["images/swipe_cards.png"] = { class = "Image", id = "cards", cols = 3, rows = 1, sections = "swipe" },
    ["images/swipe_left.png"] = { class = "Image", id = "arrow_left", sections = "swipe" },
    ["images/swipe_right.png"] = { class = "Image", id = "arrow_right", sections = "swipe" },
    ["images/swipe_divider.png"] = { class = "Image", id = "divider", sections = "swipe" },
    ["images/swipe_dots.png"] = { class = "Image", id = "dots", cols = 3, rows = 1, sections = "swipe" },
    -- The map's corner buttons and their badge (script/map.lua).
    ["images/map_trophy.png"] = { class = "Image", id = "trophy", cols = 4, rows = 1, sections = "map" },
    ["images/map_diamond.png"] = { class = "Image", id = "diamond", cols = 4, rows = 1, sections = "map" },
    ["images/map_menu.png"] = { class = "Image", id = "menu", cols = 4, rows = 1, sections = "map" },
    ["images/map_badge.png"] = { class = "Image", id = "badge", sections = "map" },
}
