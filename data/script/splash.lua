-- The scene the game opens with: the logo on the game's background. An
-- engine scene serves until the game's own splash scene takes its place.
scenes.splash = {
    class = "Scene",
    components = {
        { class = "Sprite", name = "background", draw = "color", size = { 1024, 768 },
          color = { r = 0.1, g = 0.12, b = 0.18 } },
        { class = "Sprite", name = "logo", image = "logo:demo", x = 464, y = 336 },
    },
}
