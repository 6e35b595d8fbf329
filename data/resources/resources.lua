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
    -- The score floaters' font, the flying heart, and the speech balloons' slices and tips.
    ["fonts/corbel.lua"] = { class = "Font", id = "corbel", sections = "default" },
    ["images/heart_floater.png"] = { class = "Image", id = "heart_floater", sections = "game" },
    ["images/balloon_topleft.png"] = { class = "Image", id = "balloon_topleft", sections = "game" },
    ["images/balloon_top.png"] = { class = "Image", id = "balloon_top", sections = "game" },
    ["images/balloon_topright.png"] = { class = "Image", id = "balloon_topright", sections = "game" },
    ["images/balloon_left.png"] = { class = "Image", id = "balloon_left", sections = "game" },
    ["images/balloon_middle.png"] = { class = "Image", id = "balloon_middle", sections = "game" },
    ["images/balloon_right.png"] = { class = "Image", id = "balloon_right", sections = "game" },
    ["images/balloon_bottomleft.png"] = { class = "Image", id = "balloon_bottomleft", sections = "game" },
    ["images/balloon_bottom.png"] = { class = "Image", id = "balloon_bottom", sections = "game" },
    ["images/balloon_bottomright.png"] = { class = "Image", id = "balloon_bottomright", sections = "game" },
    ["images/balloon_bubble.png"] = { class = "Image", id = "balloon_bubble", sections = "game" },
    ["images/balloon_pointer_large.png"] = { class = "Image", id = "balloon_pointer_large", sections = "game" },
    ["images/balloon_pointer_medium.png"] = { class = "Image", id = "balloon_pointer_medium", sections = "game" },
    ["images/balloon_pointer_small.png"] = { class = "Image", id = "balloon_pointer_small", sections = "game" },
}
    -- The ward level (script/rooms/ward.lua): the bed's variations, the lamp
    -- off and on, the monitor's beep and the glow layered over it.
    ["images/ward_bed.png"] = { class = "Image", id = "bed", sections = "ward" },
    ["images/ward_bed_blue.png"] = { class = "Image", id = "bed_blue", sections = "ward" },
    ["images/ward_lamp.png"] = { class = "Image", id = "lamp", sections = "ward" },
    ["images/ward_lamp_on.png"] = { class = "Image", id = "lamp_on", sections = "ward" },
    ["images/ward_monitor_beep.png"] = { class = "Image", id = "monitor_beep", cols = 4, rows = 1, sections = "ward" },
    ["images/ward_monitor_glow.png"] = { class = "Image", id = "monitor_beep_glow=layer", cols = 4, rows = 1,
                                         sections = "ward" },
}
