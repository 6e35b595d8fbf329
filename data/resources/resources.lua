-- The resource list of the project data (written by tools/gen-resource-data.py).
resourceList = {
    builtForWidth = 1024,
    builtForHeight = 768,
    ["images/logo.png"] = { class = "Image", id = "logo", sections = "demo" },
    ["images/tiles.png"] = { class = "Image", id = "tiles", cols = 2, rows = 2, sections = "demo" },
    logoMask = { class = "Mask", id = "logo", alphaMask = "images/logo.png", hitMaskThreshold = 0.5,
                 sections = "masks" },
    ["fonts/pixel.lua"] = { class = "Font", id = "pixel", sections = "demo|ui" },
}
