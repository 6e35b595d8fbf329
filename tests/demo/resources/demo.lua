-- The resource list of the engine's demonstration that the tests run over a
-- copy of the project data (written by tools/gen-resource-data.py).
resourceList = {
    ["images/logo.png"] = { class = "Image", id = "logo", sections = "demo" },
    ["images/tiles.png"] = { class = "Image", id = "tiles", cols = 2, rows = 2, sections = "demo" },
    logoMask = { class = "Mask", id = "logo", alphaMask = "images/logo.png", hitMaskThreshold = 0.5,
                 sections = "masks" },
    -- A game figure: its base image, its walk, and its walk facing right.
    ["images/nurse.png"] = { class = "Image", id = "nurse", sections = "figures" },
    ["images/nurse_walk.png"] = { class = "Image", id = "nurse_walk", sections = "figures" },
    ["images/nurse_walk_right.png"] = { class = "Image", id = "nurse_walk_right", cols = 4, rows = 1,
                                        sections = "figures" },
    -- A threshold clock: its face and the grey mask that sweeps it.
    ["images/clock_face.png"] = { class = "Image", id = "clock_face", sections = "clock" },
    clockMask = { class = "Mask", id = "clock_mask", alphaMask = "images/clock_mask.png", sections = "clock" },
    -- The swipe carousel's cards, divider and dots (script/swipe.lua; its
    -- arrows are the project's).
    ["images/swipe_cards.png"] = { class = "Image", id = "cards", cols = 3, rows = 1, sections = "swipe" },
    ["images/swipe_divider.png"] = { class = "Image", id = "divider", sections = "swipe" },
    ["images/swipe_dots.png"] = { class = "Image", id = "dots", cols = 3, rows = 1, sections = "swipe" },
    -- The chime that script/sounds.lua rings, and the music stream its
    -- intro video plays with (made by tools/gen-sounds.sh, as the video is).
    chime = { class = "Sound", id = "chime", file = "sound/chime.mp3", sections = "sounds" },
    theme = { class = "Stream", id = "theme", file = "music/theme.ogg", sections = "music" },
}
