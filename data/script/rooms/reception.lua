-- The reception, a room the heroine roams outside the shifts: a floor, the
-- desk and a plant, the heroine beside the desk, and two areas for the
-- view. A visit starts at the first area, "desk" (the desk close up), unless
-- the profile has queued the other, "hall" (the whole room). A click on the
-- plant pans the view out to the hall over a second.
levelDesc = {
    class = "RoamingLevel",
    name = "reception",
    children = {
        { class = "Layer", name = "floor", x = 0, y = 0, width = 2048, height = 1536,
          draw = "color", color = { r = 0.55, g = 0.45, b = 0.3 } },
    },
    objects = {
        { class = "Area", name = "desk", x = 640, y = 480, length1 = 512, length2 = 512 },
        { class = "Area", name = "hall", x = 1024, y = 768, length1 = 2048, length2 = 2048 },
        { class = "Object", name = "desk", x = 560, y = 440, draw = "color", size = { 160, 80 },
          color = { r = 0.2, g = 0.3, b = 0.8 } },
        -- A click on the plant steps back: the view pans out to the hall.
        { class = "Object", name = "plant", x = 420, y = 380, draw = "color", size = { 60, 120 },
          color = { r = 0.1, g = 0.6, b = 0.2 }, clickable = true,
          onClick = function(self)
              taskSystem:addTask({ class = "GoToAreaTask", actor = hero, area = "hall", duration = 1000 })
              return true
          end },
        { class = "Hero", name = "hero", x = 760, y = 400, draw = "color", size = { 40, 90 },
          color = { r = 0.9, g = 0.3, b = 0.5 } },
    },
}
