-- A game with a "SceneManager" entry opens the scene "splash" once it has
-- started. Here it is an empty scene: the widgets lie in front of it, on a
-- background of their own.
scenes.splash = { class = "Scene" }
gameTree:addChild({ class = "Sprite", name = "background", draw = "color", size = { 640, 480 },
                    color = { r = 0.1, g = 0.12, b = 0.18 } })
