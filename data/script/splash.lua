-- The scene the game opens with: the branding images on black
-- ("branding/"), then the intro on a profile's first start, else the map.
-- "splashFadeTime" and "splashDisplayTime" (milliseconds) may set how long
-- each image fades and stays.
scenes.splash = { class = "SplashScene" }

-- Where the splash leads besides the map (script/map.lua). The room scene
-- and the name dialog have no behaviour of their own yet: until they come,
-- each shows a panel that names it.
local function standIn(color, title)
    return {
        { class = "Sprite", name = "background", draw = "color", size = { 1024, 768 }, color = color },
        { class = "Label", name = "title", font = "pixel:ui", text = title, textScale = 48,
          x = 512, y = 384, anchor = "center" },
    }
end

scenes.roam = { class = "RoamingScene", components = standIn({ r = 0.45, g = 0.25, b = 0.5 }, "INTRO") }
dialogs.new_player = { class = "NameInputDialog" }

-- The transition between the game's scenes: a fade through black with a
-- loading label.
scenes.defaultTransition = {
    class = "FadeBlackTransition", time = 500,
    components = {
        { class = "Label", name = "LOADING_LABEL", font = "pixel:ui", text = "LOADING", textScale = 28,
          x = 1000, y = 740, anchor = "bottomRight" },
    },
}
