-- The scene the game opens with: the branding images on black
-- ("branding/"), then the intro on a profile's first start, else the map.
-- "splashFadeTime" and "splashDisplayTime" (milliseconds) may set how long
-- each image fades and stays.
scenes.splash = { class = "SplashScene" }

-- The rooms outside the shifts: the intro (script/animations/intro.lua)
-- and the story scenes play there, in the room the profile has queued.
scenes.roam = { class = "RoamingScene" }

-- The transitions between the game's scenes: a fade through black with a
-- loading label. "ingameTransition" leads into a shift (also one played
-- again), "toMapTransition" back to the map when a scene asks for it, and
-- "defaultTransition" serves every other switch.
local function fadeThroughBlack()
    return {
        class = "FadeBlackTransition", time = 500,
        components = {
            { class = "Label", name = "LOADING_LABEL", font = "pixel:ui", text = "LOADING", textScale = 28,
              x = 1000, y = 740, anchor = "bottomRight" },
        },
    }
end
scenes.defaultTransition = fadeThroughBlack()
scenes.ingameTransition = fadeThroughBlack()
scenes.toMapTransition = fadeThroughBlack()
