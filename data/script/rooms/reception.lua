-- The reception, a room the heroine roams outside the shifts: a wooden
-- floor, the desk (the clinic's, with its till) and a plant (the ward's),
-- the heroine beside the desk, and two areas for the view. A visit starts at the first area, "desk" (the desk close up), unless
-- the profile has queued the other, "hall" (the whole room). A click on the
-- plant pans the view out to the hall over a second.
levelDesc = {
    class = "RoamingLevel",
    name = "reception",
    -- Every tuned number (the heroine's walk speed) is taken as the tables give it.
    getDifficultyValue = function(self, value) return value end,
    children = {
        { class = "Layer", name = "floor", x = 0, y = 0, width = 2048, height = 1536,
          draw = "color", color = { r = 0.55, g = 0.45, b = 0.3 } },
    },
    objects = {
        { class = "Area", name = "desk", x = 640, y = 430, length1 = 512, length2 = 640, offset2 = { 0, 10 } },
        { class = "Area", name = "hall", x = 1024, y = 768, length1 = 2048, length2 = 2048 },
        { class = "Object", name = "desk", x = 520, y = 380, section = "clinic", base = "desk" },
        -- A click on the plant steps back: the view pans out to the hall.
        { class = "Object", name = "plant", x = 418, y = 320, section = "ward", base = "plant", clickable = true,
          onClick = function(self)
              taskSystem:addTask({ class = "GoToAreaTask", actor = hero, area = "hall", duration = 1000 })
              return true
          end },
        { class = "Hero", name = "hero", x = 820, y = 460, section = "ward", base = "nurse",
          defaultAnimation = "idle", defaultCycles = -1, values = { walkSpeed = 400 } },
    },
}
