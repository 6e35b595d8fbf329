-- A room whose shift opens with a story. At the level's first tick it
-- enters story mode: the head-up display fades away while the interface bar
-- stays at the side (on a wide window), and the label asks for a click. The
-- next release of the mouse (in story mode Enter and Space count as one)
-- ends the story.

storyFadeDuration = 500
storyBarsDuration = 300

-- The head-up display: a sign at the top right of the room.
scenes.game.guiHud = {
    class = "Layer", name = "hud", x = 1848, y = 0, width = 200, height = 80,
    draw = "color", color = { r = 0.3, g = 0.2, b = 0.5 },
}

levelDesc = {
    class = "GameLevel",
    name = "story",
    children = {
        { class = "Layer", name = "floor", x = 0, y = 0, width = 2048, height = 1536,
          draw = "color", color = { r = 0.2, g = 0.7, b = 0.3 } },
        -- Opens the story once, at its first tick.
        { class = "Sprite", name = "storyteller",
          onTick = function(self)
              if self.told then return end
              self.told = true
              level.storyRunning = true
              level:startStory(true, true)
              level:showClickToContinue(0)
          end },
    },
    onMouseUp = function(self)
        if not self.storyRunning then return false end
        self.storyRunning = false
        self:endStory(true)
        print("story ended")
        return true
    end,
}
