-- A small room: its level is a floor of one colour over the whole scene.
levelDesc = {
    class = "GameLevel",
    name = "ward",
    children = {
        { class = "Layer", name = "floor", x = 0, y = 0, width = 2048, height = 1536,
          draw = "color", color = { r = 0.2, g = 0.7, b = 0.3 } },
    },
}
