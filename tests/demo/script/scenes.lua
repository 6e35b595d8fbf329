-- Two scenes and a fade between them. The first is named "splash", the
-- scene the game's application opens when it has started. Each scene shows
-- a coloured panel at the right of the window; a second after the first
-- scene became active it asks for the second one through the transition "fade", which
-- covers the panel in black, puts the first scene away, shows the second
-- one under the cover, uncovers it and then hands over.

local panel = { x = 752, y = 208, width = 256, height = 192 }

-- A panel of the given colour, as a component of a scene.
local function panelOf(color)
    return { class = "Layer", name = "panel", x = panel.x, y = panel.y, width = panel.width,
             height = panel.height, draw = "color", color = color }
end

-- A fade of the transition's own alpha, started on an animation of the
-- transition, that calls done when it has ended.
local function fade(transition, from, to, done)
    Kesh.anim.animation(transition)
        :add({ class = "ModifierAlpha", client = transition, startAlpha = from, endAlpha = to, duration = 400 })
        :atEnd(function()
            done()
            return false
        end)
end

scenes.splash = {
    class = "Scene",
    components = { panelOf({ r = 0.9, g = 0.45, b = 0.1 }) },
    -- The scene's animations run only while it is active.
    onActivate = function(self)
        Kesh.anim.animation({ self, "leave" })
            :add({ class = "ModifierDelay", duration = 1000 })
            :atEnd(function()
                Kesh.setTransition("fade")
                Kesh.gotoScene(Kesh.getScene("second") or Kesh.createScene("second"))
                return false
            end)
    end,
}

scenes.second = {
    class = "Scene",
    components = { panelOf({ r = 0.1, g = 0.6, b = 0.85 }) },
}

-- While the transition runs, the global "scene" already names the target.
scenes.fade = {
    class = "SceneTransition",
    x = panel.x, y = panel.y, width = panel.width, height = panel.height,
    draw = "color", color = "black", alpha = 0,
    onActivate = function(self)
        local target = scene
        fade(self, 0, 1, function()
            local source = Kesh.getScene("splash")
            if source then source:hide() end
            target:show()
            target.visible = true
            fade(self, 1, 0, function() Kesh.gotoScene(target) end)
        end)
    end,
}
